#!/usr/bin/env python3
"""A drag source for the end-to-end tests: a small window that, when dragged
from with the first mouse button, offers the URIs given with --uri as
text/uri-list (and --html / --text as text/html and text/plain).
Prints "ready" once shown and "ended" when a drag has finished."""
import argparse
import sys

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, Gtk  # noqa: E402

parser = argparse.ArgumentParser()
parser.add_argument("--uri", action="append", default=[])
parser.add_argument("--html")
parser.add_argument("--text")
parser.add_argument("--at", default="1500,100")
opts = parser.parse_args()

URIS, HTML, TEXT = 1, 2, 3
targets = []
if opts.uri:
    targets.append(Gtk.TargetEntry.new("text/uri-list", 0, URIS))
if opts.html is not None:
    targets.append(Gtk.TargetEntry.new("text/html", 0, HTML))
if opts.text is not None:
    targets.append(Gtk.TargetEntry.new("text/plain;charset=utf-8", 0, TEXT))
    targets.append(Gtk.TargetEntry.new("UTF8_STRING", 0, TEXT))

win = Gtk.Window(title="DragSource")
win.set_default_size(160, 160)
x, y = (int(v) for v in opts.at.split(","))
win.move(x, y)
box = Gtk.EventBox()
box.add(Gtk.Label(label="drag me"))
win.add(box)
box.drag_source_set(Gdk.ModifierType.BUTTON1_MASK, targets, Gdk.DragAction.COPY)


def on_get(_widget, _context, data, info, _time):
    if info == URIS:
        data.set_uris(opts.uri)
    elif info == HTML:
        data.set(Gdk.Atom.intern("text/html", False), 8, opts.html.encode("utf-8"))
    elif info == TEXT:
        data.set_text(opts.text, -1)


def on_end(*_args):
    print("ended", flush=True)


box.connect("drag-data-get", on_get)
box.connect("drag-end", on_end)
win.connect("map-event", lambda *_a: print("ready", flush=True))
win.connect("destroy", Gtk.main_quit)
win.show_all()
Gtk.main()
sys.exit(0)
