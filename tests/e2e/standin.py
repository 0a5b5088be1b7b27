"""What the tests' D-Bus stand-ins that take commands share: their event
lines on standard output, and the loop that owns their bus name and hands
them the commands read on standard input."""

import os
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib


def say(line):
    print(line, flush=True)


def serve_commands(bus_name, make_service):
    """Owns `bus_name` on the session bus for the object `make_service(bus)`
    gives, says "ready", and passes each line read on standard input to the
    object's `command`, until standard input closes."""
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    loop = GLib.MainLoop()
    service = make_service(bus)
    name = dbus.service.BusName(bus_name, bus, do_not_queue=True)
    pending = b""

    # Reads what came without buffering it away: a line left in a buffer
    # would wait for the next write to be read.
    def on_input(source, condition):
        nonlocal pending
        data = os.read(sys.stdin.fileno(), 65536)
        if not data:
            loop.quit()
            return False
        pending += data
        *lines, pending = pending.split(b"\n")
        for line in lines:
            service.command(line.decode().strip())
        return True

    GLib.io_add_watch(sys.stdin, GLib.IO_IN | GLib.IO_HUP, on_input)
    say("ready")
    loop.run()
    del name
    return 0
