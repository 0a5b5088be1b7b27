# A window that accepts dropped files (text/uri-list) and prints each drop's
# URIs on one line; prints "ready" once it is mapped.
import sys

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, Gtk  # noqa: E402

x, y = int(sys.argv[1]), int(sys.argv[2])
window = Gtk.Window(title="droptarget")
window.set_default_size(400, 400)
window.move(x, y)
window.drag_dest_set(Gtk.DestDefaults.ALL, [], Gdk.DragAction.COPY)
window.drag_dest_add_uri_targets()


def received(_widget, _context, _x, _y, data, _info, _time):
    print("dropped " + " ".join(data.get_uris() or []), flush=True)


window.connect("drag-data-received", received)
window.connect("map-event", lambda *_: print("ready", flush=True))
window.connect("destroy", Gtk.main_quit)
window.show_all()
Gtk.main()
