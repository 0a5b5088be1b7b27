#!/usr/bin/python3
"""A desktop's backend of the Inhibit portal, for headless tests: it stands
where a desktop's session manager would, behind the real desktop portal
(xdg-desktop-portal), which the program talks to.

Owns org.freedesktop.impl.portal.desktop.lmxtest on the test's session bus
and prints one line per event, flushed at once:

    ready
    monitor <session handle>             (CreateMonitor)
    inhibit <flags> <reason>             (Inhibit)
    uninhibit                            (the inhibition's request closed)
    queryend-response <session handle>   (QueryEndResponse)

It reads "state <n>" lines on standard input and sends StateChanged with
that session state to every monitor (2: the session is about to end, 3: it
ends).
"""

import sys

import dbus
import dbus.service

from standin import say, serve_commands

BUS_NAME = "org.freedesktop.impl.portal.desktop.lmxtest"
PATH = "/org/freedesktop/portal/desktop"
INHIBIT = "org.freedesktop.impl.portal.Inhibit"
REQUEST = "org.freedesktop.impl.portal.Request"
SESSION = "org.freedesktop.impl.portal.Session"


class Inhibition(dbus.service.Object):
    @dbus.service.method(REQUEST, in_signature="", out_signature="")
    def Close(self):
        say("uninhibit")
        self.remove_from_connection()


class Session(dbus.service.Object):
    @dbus.service.method(SESSION, in_signature="", out_signature="")
    def Close(self):
        self.remove_from_connection()

    @dbus.service.signal(SESSION, signature="a{sv}")
    def Closed(self, details):
        pass


class Backend(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, PATH)
        self.bus = bus
        self.monitors = []

    @dbus.service.method(INHIBIT, in_signature="ossua{sv}", out_signature="")
    def Inhibit(self, handle, app_id, window, flags, options):
        Inhibition(self.bus, handle)
        say("inhibit %d %s" % (flags, options.get("reason", "")))

    @dbus.service.method(INHIBIT, in_signature="ooss", out_signature="u")
    def CreateMonitor(self, handle, session_handle, app_id, window):
        Session(self.bus, session_handle)
        self.monitors.append(session_handle)
        say("monitor %s" % session_handle)
        return dbus.UInt32(0)

    @dbus.service.method(INHIBIT, in_signature="o", out_signature="")
    def QueryEndResponse(self, session_handle):
        say("queryend-response %s" % session_handle)

    @dbus.service.signal(INHIBIT, signature="oa{sv}")
    def StateChanged(self, session_handle, state):
        pass

    def command(self, line):
        parts = line.split()
        if parts and parts[0] == "state":
            for session in self.monitors:
                self.StateChanged(dbus.ObjectPath(session), {
                    "screensaver-active": dbus.Boolean(False),
                    "session-state": dbus.UInt32(int(parts[1]))})


if __name__ == "__main__":
    sys.exit(serve_commands(BUS_NAME, lambda bus: Backend(bus)))
