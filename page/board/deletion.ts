// Deleting a widget. A picture widget made from pasted clipboard data owns a
// file in the program's storage folder, so its deletion asks first (the
// pasted-image dialog decides about the file and removes the widget itself);
// every other widget is removed at once.
import type { Item } from "../data/profiles";

export type DeletionPlan =
  /** The widget is not in the list: nothing to do. */
  | { kind: "missing" }
  /** Ask about the pasted picture file before anything is removed. */
  | { kind: "ask"; item: Item }
  /** Remove at once: `items` is the list without the widget. */
  | { kind: "remove"; items: Item[] };

export function isPastedPicture(item: Item): boolean {
  return (
    item.type === "image" &&
    item.isPastedAsset === true &&
    typeof item.targetPath === "string" &&
    item.targetPath !== ""
  );
}

export function planDeletion(items: readonly Item[], itemId: string): DeletionPlan {
  const item = items.find((i) => i.id === itemId);
  if (!item) return { kind: "missing" };
  if (isPastedPicture(item)) return { kind: "ask", item };
  return { kind: "remove", items: items.filter((i) => i.id !== itemId) };
}

export interface DeletionDeps {
  /** The combined widget list as it is now. */
  getItems(): Item[];
  pushHistory(snapshot: Item[]): void;
  updateAllItems(items: Item[]): void;
  /** Opens the pasted-picture question for the widget. */
  askAboutPastedPicture(item: Item): void;
}

/**
 * Deletes one widget as one undo step, or asks first for a pasted picture.
 * True when the widget was removed at once.
 */
export function deleteItem(itemId: string, deps: DeletionDeps): boolean {
  const items = deps.getItems();
  const plan = planDeletion(items, itemId);
  if (plan.kind === "ask") deps.askAboutPastedPicture(plan.item);
  if (plan.kind !== "remove") return false;
  deps.pushHistory(items);
  deps.updateAllItems(plan.items);
  return true;
}
