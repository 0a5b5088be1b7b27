#!/usr/bin/python3
"""A stand-in for the desktop portal, for headless tests.

Owns org.freedesktop.portal.Desktop on the test's session bus and speaks
the documented GlobalShortcuts, Screenshot.PickColor and Inhibit (the
session monitor and the logout inhibition) interfaces: each
call answers with a Request object path and gives its result later through
that object's Response signal.

It prints one line per event on standard output, flushed at once:

    ready
    session <session path> <id>=<preferred trigger>...   (CreateSession's shortcuts)
    bind <session path> <shortcut id> <preferred trigger> <description>
    close <session path>
    pickcolor
    forged
    monitor <session path>                               (CreateMonitor)
    inhibit <flags> <reason>                             (Inhibit)
    uninhibit                                            (its Request closed)
    queryend-response <session path>                     (QueryEndResponse)

and reads commands, one a line, on standard input:

    press <session path> <shortcut id>      sends Activated
    release <session path> <shortcut id>    sends Deactivated
    color <r> <g> <b>                       answers the waiting PickColor
    cancel                                  cancels the waiting PickColor
    trigger <session path> <id> <text>      sends ShortcutsChanged
    closed <session path>                   the desktop closes the session
    forge <session path> <id>               another client on the bus sends
                                            Activated, to the program and to
                                            all; "forged" once the program's
                                            connection has read it
    answer <kind>                           how the next binds are answered
    confirm                                 answers the bind held back
    pickfail                                the waiting PickColor fails (2)
    state <n>                               sends StateChanged to the monitor
                                            (2: the session is about to end,
                                            3: it ends)

Answers: "documented" (the default) binds what BindShortcuts names;
"session-only" binds only the shortcuts CreateSession's options named, as
some backends do; "nothing" binds nothing; "empty-trigger" names the
shortcut without keys; "wrong-types" sends a list of another type;
"bad-handle" names a session with a string that is no object path;
"hold" keeps the bind's answer until "confirm".

With --no-shortcuts the GlobalShortcuts interface is missing; with
--silent-shortcuts its methods never answer.
"""

import sys

import dbus
import dbus.bus
import dbus.lowlevel
import dbus.service
from gi.repository import GLib

from standin import say, serve_commands

BUS_NAME = "org.freedesktop.portal.Desktop"
PATH = "/org/freedesktop/portal/desktop"
SHORTCUTS = "org.freedesktop.portal.GlobalShortcuts"
SCREENSHOT = "org.freedesktop.portal.Screenshot"
REQUEST = "org.freedesktop.portal.Request"
SESSION = "org.freedesktop.portal.Session"
INHIBIT = "org.freedesktop.portal.Inhibit"
PROPS = "org.freedesktop.DBus.Properties"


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


class Inhibition(Request):
    """An Inhibit call's request: the inhibition lasts until it is closed."""

    @dbus.service.method(REQUEST, in_signature="", out_signature="")
    def Close(self):
        say("uninhibit")
        self.remove_from_connection()


class Session(dbus.service.Object):
    def __init__(self, bus, path, shortcuts, portal):
        super().__init__(bus, path)
        self.path = path
        self.shortcuts = shortcuts
        self.portal = portal

    @dbus.service.method(SESSION, in_signature="", out_signature="")
    def Close(self):
        say("close %s" % self.path)
        self.end()

    @dbus.service.signal(SESSION, signature="a{sv}")
    def Closed(self, details):
        pass

    def end(self):
        self.remove_from_connection()
        self.portal.sessions.pop(self.path, None)


class Portal(dbus.service.Object):
    def __init__(self, bus, shortcuts, silent):
        super().__init__(bus, PATH)
        self.bus = bus
        self.shortcuts = shortcuts
        self.silent = silent
        self.picking = None
        self.sessions = {}
        self.answer = "documented"
        self.held = None
        self.client = None
        self.monitor = None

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
        self.client = sender
        request, path = self._request(sender, options)
        session_path = "%s/session/%s/%s" % (PATH, sender_part(sender),
                                             options["session_handle_token"])
        shortcuts = options.get("shortcuts", [])
        self.sessions[session_path] = Session(self.bus, session_path, shortcuts, self)
        say("session %s %s" % (session_path, " ".join(
            "%s=%s" % (sid, props.get("preferred_trigger", "")) for sid, props in shortcuts)))
        ok(dbus.ObjectPath(path))
        handle = "not a path" if self.answer == "bad-handle" else session_path
        self._answer_later(request, 0, {"session_handle": dbus.String(handle)})

    @dbus.service.method(SHORTCUTS, in_signature="oa(sa{sv})sa{sv}", out_signature="o",
                         sender_keyword="sender")
    def BindShortcuts(self, session, shortcuts, parent, options, sender=None):
        self._need_shortcuts()
        request, path = self._request(sender, options)
        for sid, props in shortcuts:
            trigger = str(props.get("preferred_trigger", ""))
            say("bind %s %s %s %s" % (session, sid, trigger, props.get("description", "")))
        if self.answer == "session-only":
            opened = self.sessions.get(str(session))
            shortcuts = opened.shortcuts if opened else []
        bound = []
        for sid, props in shortcuts:
            trigger = "" if self.answer == "empty-trigger" else (
                "Desk:" + str(props.get("preferred_trigger", "")))
            bound.append((sid, {"description": props.get("description", ""),
                                "trigger_description": dbus.String(trigger)}))
        if self.answer == "nothing":
            bound = []
        results = {"shortcuts": dbus.Array(bound, signature="(sa{sv})")}
        if self.answer == "wrong-types":
            results = {"shortcuts": dbus.Array([sid for sid, _ in shortcuts], signature="s")}
        if self.answer == "hold":
            self.held = (request, results)
        else:
            self._answer_later(request, 0, results)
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

    @dbus.service.method(INHIBIT, in_signature="sa{sv}", out_signature="o",
                         sender_keyword="sender")
    def CreateMonitor(self, window, options, sender=None):
        request, path = self._request(sender, options)
        self.monitor = "%s/session/%s/%s" % (PATH, sender_part(sender),
                                             options["session_handle_token"])
        Session(self.bus, self.monitor, [], self)
        say("monitor %s" % self.monitor)
        self._answer_later(request, 0, {"session_handle": dbus.String(self.monitor)})
        return dbus.ObjectPath(path)

    @dbus.service.method(INHIBIT, in_signature="sua{sv}", out_signature="o",
                         sender_keyword="sender")
    def Inhibit(self, window, flags, options, sender=None):
        token = str(options.get("handle_token", "t%d" % id(options)))
        path = "%s/request/%s/%s" % (PATH, sender_part(sender), token)
        Inhibition(self.bus, path)
        say("inhibit %d %s" % (flags, options.get("reason", "")))
        return dbus.ObjectPath(path)

    @dbus.service.method(INHIBIT, in_signature="o", out_signature="")
    def QueryEndResponse(self, session):
        say("queryend-response %s" % session)

    @dbus.service.signal(INHIBIT, signature="oa{sv}")
    def StateChanged(self, session, state):
        pass

    @dbus.service.method(PROPS, in_signature="ss", out_signature="v")
    def Get(self, interface, prop):
        if interface == SHORTCUTS and self.silent:
            return dbus.UInt32(1)
        if interface == SHORTCUTS and not self.shortcuts:
            raise dbus.exceptions.DBusException(
                "No such interface", name="org.freedesktop.DBus.Error.InvalidArgs")
        return dbus.UInt32(1)

    def forge(self, session, sid):
        """Activated from another connection: sent to the program directly
        (no match rule of the bus filters that) and to all."""
        other = dbus.bus.BusConnection(dbus.bus.BUS_SESSION)
        for destination in (self.client, None):
            msg = dbus.lowlevel.SignalMessage(PATH, SHORTCUTS, "Activated")
            if destination:
                msg.set_destination(destination)
            msg.append(dbus.ObjectPath(session), sid, dbus.UInt64(0),
                       dbus.Dictionary({}, signature="sv"), signature="osta{sv}")
            other.send_message(msg)
        # The program's connection answers Ping once it has read what came
        # before it from this connection.
        other.call_blocking(self.client, "/", "org.freedesktop.DBus.Peer", "Ping", "", ())
        other.close()
        say("forged")

    def command(self, line):
        parts = line.split(" ", 3)
        empty = dbus.Dictionary({}, signature="sv")
        if parts[0] == "answer":
            self.answer = parts[1]
        elif parts[0] == "confirm" and self.held:
            request, results = self.held
            self.held = None
            request.Response(dbus.UInt32(0), results)
        elif parts[0] == "closed" and parts[1] in self.sessions:
            session = self.sessions[parts[1]]
            session.Closed(empty)
            session.end()
        elif parts[0] == "forge":
            self.forge(parts[1], parts[2])
        elif parts[0] == "state" and self.monitor:
            self.StateChanged(dbus.ObjectPath(self.monitor), {
                "screensaver-active": dbus.Boolean(False),
                "session-state": dbus.UInt32(int(parts[1]))})
        elif parts[0] == "pickfail" and self.picking:
            self.picking.Response(dbus.UInt32(2), empty)
            self.picking = None
        elif parts[0] in ("press", "release"):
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


if __name__ == "__main__":
    sys.exit(serve_commands(BUS_NAME, lambda bus: Portal(bus, "--no-shortcuts" not in sys.argv, "--silent-shortcuts" in sys.argv)))
