#!/usr/bin/python3
"""Prints the global-shortcut signals that the desktop portal sends.

Run it on the test's session bus. It prints one line per signal of
org.freedesktop.portal.GlobalShortcuts sent by the portal's own bus name,
flushed at once:

    ready
    Activated <shortcut id>
    Deactivated <shortcut id>

The first line tells that the subscription is in force. It ends on SIGTERM
or SIGINT.
"""

import signal
import sys

import dbus
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

PORTAL = "org.freedesktop.portal.Desktop"
SHORTCUTS = "org.freedesktop.portal.GlobalShortcuts"


def say(line):
    print(line, flush=True)


def main():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    loop = GLib.MainLoop()
    for member in ("Activated", "Deactivated"):
        bus.add_signal_receiver(
            lambda _session, shortcut, *_rest, m=member: say("%s %s" % (m, shortcut)),
            signal_name=member,
            dbus_interface=SHORTCUTS,
            bus_name=PORTAL,
        )
    # The bus handles one client's messages in order: once this call is
    # answered, the subscriptions above are in force.
    bus.get_name_owner("org.freedesktop.DBus")
    for sig in (signal.SIGTERM, signal.SIGINT):
        GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, sig, loop.quit)
    say("ready")
    loop.run()
    return 0


if __name__ == "__main__":
    sys.exit(main())
