#!/usr/bin/python3
"""A stand-in for the desktop portal, for headless tests.

Owns org.freedesktop.portal.Desktop on the test's session bus and speaks
the documented GlobalShortcuts and Screenshot.PickColor interfaces: each
call answers with a Request object path and gives its result later through
that object's Response signal.

It prints one line per event on standard output, flushed at once:

    ready
    session <session path>
    bind <session path> <shortcut id> <preferred trigger> <description>
    close <session path>
    pickcolor

and reads commands, one a line, on standard input:

    press <session path> <shortcut id>      sends Activated
    release <session path> <shortcut id>    sends Deactivated
    color <r> <g> <b>                       answers the waiting PickColor
    cancel                                  cancels the waiting PickColor
    trigger <session path> <id> <text>      sends ShortcutsChanged

With --no-shortcuts the GlobalShortcuts interface is missing; with
--silent-shortcuts its methods never answer.
"""

import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

BUS_NAME = "org.freedesktop.portal.Desktop"
PATH = "/org/freedesktop/portal/desktop"
SHORTCUTS = "org.freedesktop.portal.GlobalShortcuts"
SCREENSHOT = "org.freedesktop.portal.Screenshot"
REQUEST = "org.freedesktop.portal.Request"
SESSION = "org.freedesktop.portal.Session"
PROPS = "org.freedesktop.DBus.Properties"


def say(line):
    print(line, flush=True)


def sender_part(sender):
    return sender[1:].replace(".", "_")


class Request(dbus.service.Object):
    def __init__(self, bus, path):
        super().__init__(bus, path)

    @dbus.service.method(REQUEST, in_signature="", out_signature="")
    def Close(self):
        self.remove_from_connection()

    @dbus.service.signal(REQUEST, signature="ua{sv}")
    def Response(self, response, results):
        pass


class Session(dbus.service.Object):
    def __init__(self, bus, path):
        super().__init__(bus, path)
        self.path = path

    @dbus.service.method(SESSION, in_signature="", out_signature="")
    def Close(self):
        say("close %s" % self.path)
        self.remove_from_connection()


class Portal(dbus.service.Object):
    def __init__(self, bus, shortcuts, silent):
        super().__init__(bus, PATH)
        self.bus = bus
        self.shortcuts = shortcuts
        self.silent = silent
        self.picking = None
        self.sessions = []

    def _request(self, sender, options):
        token = str(options.get("handle_token", "t%d" % id(options)))
        path = "%s/request/%s/%s" % (PATH, sender_part(sender), token)
        return Request(self.bus, path), path

    def _answer_later(self, request, response, results):
        GLib.idle_add(lambda: (request.Response(dbus.UInt32(response), results), False)[1])

    def _need_shortcuts(self):
        if not self.shortcuts:
            raise dbus.exceptions.DBusException(
                "No such interface", name="org.freedesktop.DBus.Error.UnknownMethod")

    @dbus.service.method(SHORTCUTS, in_signature="a{sv}", out_signature="o",
                         sender_keyword="sender", async_callbacks=("ok", "fail"))
    def CreateSession(self, options, sender=None, ok=None, fail=None):
        if self.silent:
            return  # never answers
        try:
            self._need_shortcuts()
        except dbus.exceptions.DBusException as e:
            fail(e)
            return
        request, path = self._request(sender, options)
        session_path = "%s/session/%s/%s" % (PATH, sender_part(sender),
                                             options["session_handle_token"])
        self.sessions.append(Session(self.bus, session_path))
        say("session %s" % session_path)
        ok(dbus.ObjectPath(path))
        self._answer_later(request, 0, {"session_handle": dbus.String(session_path)})

    @dbus.service.method(SHORTCUTS, in_signature="oa(sa{sv})sa{sv}", out_signature="o",
                         sender_keyword="sender")
    def BindShortcuts(self, session, shortcuts, parent, options, sender=None):
        self._need_shortcuts()
        request, path = self._request(sender, options)
        bound = []
        for sid, props in shortcuts:
            trigger = str(props.get("preferred_trigger", ""))
            say("bind %s %s %s %s" % (session, sid, trigger, props.get("description", "")))
            bound.append((sid, {"description": props.get("description", ""),
                                "trigger_description": dbus.String("Desk:" + trigger)}))
        self._answer_later(request, 0, {
            "shortcuts": dbus.Array(bound, signature="(sa{sv})")})
        return dbus.ObjectPath(path)

    @dbus.service.signal(SHORTCUTS, signature="osta{sv}")
    def Activated(self, session, sid, timestamp, options):
        pass

    @dbus.service.signal(SHORTCUTS, signature="osta{sv}")
    def Deactivated(self, session, sid, timestamp, options):
        pass

    @dbus.service.signal(SHORTCUTS, signature="oa(sa{sv})")
    def ShortcutsChanged(self, session, shortcuts):
        pass

    @dbus.service.method(SCREENSHOT, in_signature="sa{sv}", out_signature="o",
                         sender_keyword="sender")
    def PickColor(self, parent, options, sender=None):
        request, path = self._request(sender, options)
        self.picking = request
        say("pickcolor")
        return dbus.ObjectPath(path)

    @dbus.service.method(PROPS, in_signature="ss", out_signature="v")
    def Get(self, interface, prop):
        if interface == SHORTCUTS and self.silent:
            return dbus.UInt32(1)
        if interface == SHORTCUTS and not self.shortcuts:
            raise dbus.exceptions.DBusException(
                "No such interface", name="org.freedesktop.DBus.Error.InvalidArgs")
        return dbus.UInt32(1)

    def command(self, line):
        parts = line.split(" ", 3)
        empty = dbus.Dictionary({}, signature="sv")
        if parts[0] in ("press", "release"):
            signal = self.Activated if parts[0] == "press" else self.Deactivated
            signal(dbus.ObjectPath(parts[1]), parts[2], dbus.UInt64(0), empty)
        elif parts[0] == "trigger":
            self.ShortcutsChanged(dbus.ObjectPath(parts[1]), dbus.Array(
                [(parts[2], {"trigger_description": dbus.String(parts[3])})],
                signature="(sa{sv})"))
        elif parts[0] == "color" and self.picking:
            rgb = dbus.Struct([dbus.Double(float(v)) for v in parts[1:4]], signature="ddd")
            self.picking.Response(dbus.UInt32(0), {"color": rgb})
            self.picking = None
        elif parts[0] == "cancel" and self.picking:
            self.picking.Response(dbus.UInt32(1), empty)
            self.picking = None


def main():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    loop = GLib.MainLoop()
    portal = Portal(bus, "--no-shortcuts" not in sys.argv, "--silent-shortcuts" in sys.argv)
    name = dbus.service.BusName(BUS_NAME, bus, do_not_queue=True)

    def on_input(source, condition):
        line = sys.stdin.readline()
        if not line:
            loop.quit()
            return False
        portal.command(line.strip())
        return True

    GLib.io_add_watch(sys.stdin, GLib.IO_IN | GLib.IO_HUP, on_input)
    say("ready")
    loop.run()
    del name
    return 0


if __name__ == "__main__":
    sys.exit(main())
