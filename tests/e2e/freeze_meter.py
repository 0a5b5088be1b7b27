#!/usr/bin/python3
"""Measures from outside how long a window's main loop holds.

Sends the window a _NET_WM_PING (the window manager's "are you alive?") every
50 ms and times each answer: GDK answers it on the main loop, so a ping's
round trip is how long the loop took to come round to it. Desktops grey out
and offer to kill a window that stays silent for a few seconds.

    freeze_meter.py WINDOW_ID [INTERVAL_MS]

Prints "ready" once it pings. Commands on stdin, one a line:
    get    prints "hold MS": the longest hold since the start (or the last
           reset), counting a ping still unanswered as held until now;
           "hold MS gone" once the window no longer exists
    reset  forgets the holds so far and prints "reset"
"""

import os
import select
import sys
import time

from Xlib import X, display, error, protocol

# The pings' timestamps are our own serial numbers, from an offset that no
# window manager's server time is likely to share, so the answers to other
# clients' pings are told apart.
FIRST_SERIAL = 0x4C4D0000


class Meter:
    def __init__(self, window_id, interval):
        self.interval = interval
        self.dpy = display.Display()
        self.root = self.dpy.screen().root
        # GDK sends its answer to the root window for the clients that
        # select substructure events there.
        self.root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self.protocols = self.dpy.intern_atom("WM_PROTOCOLS")
        self.ping = self.dpy.intern_atom("_NET_WM_PING")
        self.window = self.dpy.create_resource_object("window", window_id)
        self.dpy.set_error_handler(self.on_error)
        self.serial = FIRST_SERIAL
        self.pending = {}  # serial -> time sent
        self.longest = 0.0
        self.gone = False

    def on_error(self, err, *_):
        if isinstance(err, error.BadWindow):
            self.gone = True
            self.pending.clear()

    def send(self):
        self.serial = (self.serial + 1) & 0xFFFFFFFF
        ev = protocol.event.ClientMessage(
            window=self.window,
            client_type=self.protocols,
            data=(32, [self.ping, self.serial, self.window.id, 0, 0]),
        )
        self.window.send_event(ev, event_mask=0, onerror=self.on_error)
        self.pending[self.serial] = time.monotonic()
        self.dpy.flush()

    def take_events(self):
        while self.dpy.pending_events():
            ev = self.dpy.next_event()
            if ev.type != X.ClientMessage or ev.client_type != self.protocols:
                continue
            fmt, data = ev.data
            if fmt != 32 or data[0] != self.ping or data[1] not in self.pending:
                continue
            now = time.monotonic()
            # Answers come in order: an earlier ping still waiting was held
            # at least as long.
            for serial in [s for s in self.pending if s <= data[1]]:
                self.longest = max(self.longest, now - self.pending.pop(serial))

    def hold(self):
        now = time.monotonic()
        waiting = max((now - t for t in self.pending.values()), default=0.0)
        return max(self.longest, waiting)

    def command(self, line):
        word = line.strip()
        if word == "get":
            print(f"hold {self.hold() * 1000:.0f}{' gone' if self.gone else ''}", flush=True)
        elif word == "reset":
            self.longest = 0.0
            now = time.monotonic()
            self.pending = {s: now for s in self.pending}
            print("reset", flush=True)

    def run(self):
        self.send()
        self.dpy.sync()
        print("ready", flush=True)
        due = time.monotonic() + self.interval
        xfd = self.dpy.fileno()
        stdin = sys.stdin.fileno()
        while True:
            wait = max(0.0, due - time.monotonic())
            readable, _, _ = select.select([xfd, stdin], [], [], wait)
            if xfd in readable or self.dpy.pending_events():
                self.take_events()
            if stdin in readable:
                line = sys.stdin.readline()
                if not line:
                    return
                self.command(line)
            if time.monotonic() >= due:
                if not self.gone:
                    self.send()
                due = max(due + self.interval, time.monotonic())


def main():
    window_id = int(sys.argv[1], 0)
    interval = float(sys.argv[2]) / 1000 if len(sys.argv) > 2 else 0.05
    try:
        Meter(window_id, interval).run()
    except KeyboardInterrupt:
        pass
    except BrokenPipeError:
        os._exit(0)


if __name__ == "__main__":
    main()
