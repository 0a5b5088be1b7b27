#!/usr/bin/python3
"""Reads the accessible tree of the program's windows over AT-SPI, the way a
screen reader does, and prints it as JSON on request.

Prints "ready" once the accessibility bus answers; then, for each line read
from standard input (an application name), prints one line of JSON: every
object under that application as [depth, role, name, states], or null when
the application is not on the bus yet.
"""
import json
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

STATES = {
    Atspi.StateType.FOCUSABLE: "focusable",
    Atspi.StateType.FOCUSED: "focused",
    Atspi.StateType.SELECTED: "selected",
    Atspi.StateType.SHOWING: "showing",
}
MAX_NODES = 20000


def walk(node, depth, out):
    if node is None or len(out) >= MAX_NODES:
        return
    try:
        states = node.get_state_set()
        out.append(
            [
                depth,
                node.get_role_name(),
                node.get_name() or "",
                [label for state, label in STATES.items() if states.contains(state)],
            ]
        )
        count = node.get_child_count()
    except Exception:  # an object that went away while being read
        return
    for index in range(count):
        try:
            child = node.get_child_at_index(index)
        except Exception:
            continue
        walk(child, depth + 1, out)


def tree(app_name):
    desktop = Atspi.get_desktop(0)
    for index in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(index)
        if app is not None and (app.get_name() or "") == app_name:
            out = []
            walk(app, 0, out)
            return out
    return None


def main():
    Atspi.init()
    Atspi.get_desktop(0).get_child_count()
    print("ready", flush=True)
    for line in sys.stdin:
        name = line.strip()
        if name:
            print(json.dumps(tree(name)), flush=True)


if __name__ == "__main__":
    main()
