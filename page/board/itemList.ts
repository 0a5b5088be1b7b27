// Pure operations on a widget list: the stacking order, a pasted copy of the
// board's clipboard widget, and the edit grid's moves and resizes. Each gives
// a new list, or null when nothing would change (then no undo step is made).
import type { Item } from "../data/profiles";
import type { GridCell, LayoutEntry } from "./grid";

/** The board's own widget clipboard: a copied or cut widget. */
export interface WidgetClipboard {
  item: Item;
  action: "copy" | "cut";
}

export type OrderAction = "bring-to-front" | "bring-forward" | "send-backward" | "send-to-back";

const ORDER_ACTIONS: readonly string[] = [
  "bring-to-front",
  "bring-forward",
  "send-backward",
  "send-to-back",
] satisfies OrderAction[];

export const isOrderAction = (id: string): id is OrderAction => ORDER_ACTIONS.includes(id);

/**
 * The list with the widget moved in the stacking order (later is drawn on
 * top), or null when it is not in the list or already at that end.
 */
export function reorderItems(
  items: readonly Item[],
  itemId: string,
  action: OrderAction,
): Item[] | null {
  const at = items.findIndex((i) => i.id === itemId);
  if (at < 0) return null;
  const last = items.length - 1;
  const forward = action === "bring-to-front" || action === "bring-forward";
  if (forward ? at === last : at === 0) return null;
  const next = [...items];
  const [moved] = next.splice(at, 1);
  const to = {
    "bring-to-front": last,
    "bring-forward": at + 1,
    "send-backward": at - 1,
    "send-to-back": 0,
  }[action];
  next.splice(to, 0, moved);
  return next;
}

/** A copy of the clipboard's widget on `tabId` at `cell`, with a new id. */
export function pastedWidget(
  clip: WidgetClipboard,
  tabId: string,
  cell: GridCell,
  id: string,
): Item {
  return { ...clip.item, id, tabId, x: cell.x, y: cell.y };
}

/**
 * The list with the edit grid's positions and sizes applied, or null when no
 * entry changes an existing widget.
 */
export function applyLayout(items: readonly Item[], layout: readonly LayoutEntry[]): Item[] | null {
  const byId = new Map(layout.map((e) => [e.i, e]));
  const changed = items.some((item) => {
    const e = byId.get(item.id);
    return (
      e !== undefined && (e.x !== item.x || e.y !== item.y || e.w !== item.w || e.h !== item.h)
    );
  });
  if (!changed) return null;
  return items.map((item) => {
    const e = byId.get(item.id);
    return e ? { ...item, x: e.x, y: e.y, w: e.w, h: e.h } : item;
  });
}
