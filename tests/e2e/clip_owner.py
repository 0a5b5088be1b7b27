# A clipboard owner that misbehaves on purpose: it takes the CLIPBOARD
# selection, offers one format, and answers a request for it in pieces
# (INCR) as slowly, partly or largely as told. Prints "ready" once it owns
# the clipboard and "sent N" after each piece.
#
#   clip_owner.py FORMAT [--file F] [--declare N] [--stop-after N]
#                        [--then stall|die] [--die-when-asked] [--delay-ms N]
#
# --file: the bytes served (zeros without it); --declare: the size the INCR
# start claims (the file's size without it); --stop-after: after this many
# bytes the owner stalls (keeps the clipboard and sends nothing more) or
# dies; --die-when-asked: exits when asked for the format; --delay-ms: the
# pause before each piece.
import argparse
import os
import sys
import time

from Xlib import X, Xatom, display
from Xlib.protocol import event

PIECE = 64 * 1024

parser = argparse.ArgumentParser()
parser.add_argument("format")
parser.add_argument("--file")
parser.add_argument("--declare", type=int)
parser.add_argument("--stop-after", type=int)
parser.add_argument("--then", choices=["stall", "die"], default="stall")
parser.add_argument("--die-when-asked", action="store_true")
parser.add_argument("--delay-ms", type=int, default=0)
args = parser.parse_args()

data = open(args.file, "rb").read() if args.file else None
total = args.declare if args.declare is not None else len(data or b"")

d = display.Display()
window = d.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
CLIPBOARD = d.intern_atom("CLIPBOARD")
TARGETS = d.intern_atom("TARGETS")
INCR = d.intern_atom("INCR")
FORMAT = d.intern_atom(args.format)

window.set_selection_owner(CLIPBOARD, X.CurrentTime)
d.flush()
if d.get_selection_owner(CLIPBOARD) != window:
    sys.exit("could not take the clipboard")
print("ready", flush=True)

transfers = {}  # (requestor id, property) -> [requestor, bytes sent]
sent = 0


def notify(request, prop):
    answer = event.SelectionNotify(
        time=request.time,
        requestor=request.requestor,
        selection=request.selection,
        target=request.target,
        property=prop,
    )
    request.requestor.send_event(answer)
    d.flush()


def piece(offset):
    if offset >= total:
        return b""
    size = min(PIECE, total - offset)
    return data[offset : offset + size] if data is not None else bytes(size)


while True:
    e = d.next_event()
    if e.type == X.SelectionRequest:
        prop = e.property if e.property != X.NONE else e.target
        if e.target == TARGETS:
            e.requestor.change_property(prop, Xatom.ATOM, 32, [TARGETS, FORMAT])
            notify(e, prop)
        elif e.target == FORMAT:
            if args.die_when_asked:
                os._exit(0)
            e.requestor.change_attributes(event_mask=X.PropertyChangeMask)
            e.requestor.change_property(prop, INCR, 32, [total])
            transfers[(e.requestor.id, prop)] = [e.requestor, 0]
            notify(e, prop)
        else:
            notify(e, X.NONE)
    elif e.type == X.PropertyNotify and e.state == X.PropertyDelete:
        transfer = transfers.get((e.window.id, e.atom))
        if transfer is None:
            continue
        requestor, offset = transfer
        if args.stop_after is not None and offset >= args.stop_after:
            if args.then == "die":
                os._exit(0)
            continue
        if args.delay_ms:
            time.sleep(args.delay_ms / 1000)
        chunk = piece(offset)
        requestor.change_property(e.atom, FORMAT, 8, chunk)
        d.flush()
        transfer[1] = offset + len(chunk)
        sent += len(chunk)
        print(f"sent {sent}", flush=True)
        if not chunk:
            del transfers[(e.window.id, e.atom)]
