#!/usr/bin/python3
"""A minimal org.kde.StatusNotifierWatcher for headless tests.

Run it inside the test's session bus (dbus-run-session). It owns the
watcher name, accepts item registrations and prints one line per change on
standard output, flushed at once:

    ready
    registered <bus name> <object path>
    unregistered <bus name> <object path>

The first line tells that the name is owned and the watcher answers. It ends
on SIGTERM or SIGINT.
"""

import signal
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

WATCHER = "org.kde.StatusNotifierWatcher"
PATH = "/StatusNotifierWatcher"
PROPS = "org.freedesktop.DBus.Properties"


def say(line):
    print(line, flush=True)


class Watcher(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, PATH)
        self.bus = bus
        self.items = {}  # "name/path" -> (name, path, match)
        self.hosts = set()

    @dbus.service.method(WATCHER, in_signature="s", out_signature="", sender_keyword="sender")
    def RegisterStatusNotifierItem(self, service, sender=None):
        # A path stands for an item of the caller; a name for an item at the
        # usual path.
        if service.startswith("/"):
            name, path = sender, service
        else:
            name, path = service, "/StatusNotifierItem"
        key = name + path
        if key in self.items:
            return
        match = self.bus.watch_name_owner(name, lambda owner, k=key: self._owner_changed(k, owner))
        self.items[key] = (name, path, match)
        say("registered %s %s" % (name, path))
        self.StatusNotifierItemRegistered(key)

    @dbus.service.method(WATCHER, in_signature="s", out_signature="", sender_keyword="sender")
    def RegisterStatusNotifierHost(self, service, sender=None):
        self.hosts.add(service)
        self.StatusNotifierHostRegistered()

    def _owner_changed(self, key, owner):
        if owner or key not in self.items:
            return
        name, path, match = self.items.pop(key)
        match.cancel()
        say("unregistered %s %s" % (name, path))
        self.StatusNotifierItemUnregistered(key)

    @dbus.service.signal(WATCHER, signature="s")
    def StatusNotifierItemRegistered(self, key):
        pass

    @dbus.service.signal(WATCHER, signature="s")
    def StatusNotifierItemUnregistered(self, key):
        pass

    @dbus.service.signal(WATCHER, signature="")
    def StatusNotifierHostRegistered(self):
        pass

    def _props(self):
        return {
            "RegisteredStatusNotifierItems": dbus.Array(list(self.items), signature="s"),
            # Tests play the host's part by calling the item themselves.
            "IsStatusNotifierHostRegistered": dbus.Boolean(True),
            "ProtocolVersion": dbus.Int32(0),
        }

    @dbus.service.method(PROPS, in_signature="ss", out_signature="v")
    def Get(self, interface, prop):
        props = self._props()
        if interface != WATCHER or prop not in props:
            raise dbus.exceptions.DBusException(
                "no property %s" % prop, name="org.freedesktop.DBus.Error.UnknownProperty")
        return props[prop]

    @dbus.service.method(PROPS, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        return self._props() if interface == WATCHER else {}


def main():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    loop = GLib.MainLoop()
    watcher = Watcher(bus)
    name = dbus.service.BusName(WATCHER, bus, do_not_queue=True)
    for sig in (signal.SIGTERM, signal.SIGINT):
        GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, sig, loop.quit)
    say("ready")
    loop.run()
    del name, watcher
    return 0


if __name__ == "__main__":
    sys.exit(main())
