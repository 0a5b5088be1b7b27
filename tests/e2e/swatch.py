# A plain coloured window for the screen-picker tests: colour, x, y. Prints
# "ready" once it is mapped and "pressed N" for each press of button N on it.
import sys, gi
gi.require_version("Gtk", "3.0")
from gi.repository import Gtk, Gdk
color, x, y = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
w = Gtk.Window(title="Swatch")
w.set_default_size(300, 300)
w.move(x, y)
css = Gtk.CssProvider()
css.load_from_data(("window { background-color: %s; }" % color).encode())
Gtk.StyleContext.add_provider_for_screen(Gdk.Screen.get_default(), css, 800)
w.add_events(Gdk.EventMask.BUTTON_PRESS_MASK)
w.connect("button-press-event", lambda _w, e: print("pressed %d" % e.button, flush=True))
w.connect("map-event", lambda *_: print("ready", flush=True))
w.connect("destroy", Gtk.main_quit)
w.show_all()
Gtk.main()
