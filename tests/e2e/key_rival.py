#!/usr/bin/python3
"""Another program that wants the same key: it asks the X server for a
passive grab of one key and modifier on the root window, again and again,
and keeps the grab once it gets it. While the program holds that grab every
ask is refused; a moment in which the program let it go is enough.

    key_rival.py KEYSYM MODIFIER

MODIFIER is one of shift, control, alt (Mod1). Prints "ready" after the first
ask, "took" once it holds the key. Commands on stdin, one a line:
    stop   prints "stopped N" (N asks so far) and ends
"""

import select
import sys

from Xlib import X, XK, display, error

MODIFIERS = {"shift": X.ShiftMask, "control": X.ControlMask, "alt": X.Mod1Mask}


def main():
    keysym, modifier = sys.argv[1], sys.argv[2]
    dpy = display.Display()
    root = dpy.screen().root
    keycode = dpy.keysym_to_keycode(XK.string_to_keysym(keysym))
    if keycode == 0:
        sys.exit(f"no key carries {keysym}")
    mods = MODIFIERS[modifier]
    asks = 0

    def ask():
        refused = error.CatchError(error.BadAccess)
        root.grab_key(keycode, mods, False, X.GrabModeAsync, X.GrabModeAsync, onerror=refused)
        dpy.sync()
        return refused.get_error() is None

    held = ask()
    asks += 1
    print("ready", flush=True)
    if held:
        print("took", flush=True)
    while True:
        # Asks as fast as the server answers, looking at stdin in between.
        wait = None if held else 0
        readable, _, _ = select.select([sys.stdin], [], [], wait)
        if readable:
            line = sys.stdin.readline()
            if line.strip() == "stop" or not line:
                print(f"stopped {asks}", flush=True)
                return
        if not held:
            held = ask()
            asks += 1
            if held:
                print("took", flush=True)


if __name__ == "__main__":
    main()
