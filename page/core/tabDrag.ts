// Reordering tabs by dragging them in the sidebar (Edit Mode only): the
// pointer must travel more than a few pixels before a press becomes a drag,
// and the tab is dropped before or after the tab under the pointer.
import { GENERAL_TAB_ID, type Tab } from "../data/profiles";

/** Vertical travel, in CSS pixels, that a press may make without dragging. */
export const TAB_DRAG_THRESHOLD_PX = 4;

export type DropPosition = "before" | "after";

export interface DropTarget {
  tabId: string;
  position: DropPosition;
}

export function startsTabDrag(startY: number, y: number): boolean {
  return Math.abs(y - startY) > TAB_DRAG_THRESHOLD_PX;
}

/**
 * The drop target for the element under the pointer, or null when it is not
 * a tab one may drop at: no tab entry, the add and settings entries, a tab
 * without id, "general" (nothing goes before it) and the dragged tab itself.
 */
export function dropTargetAt(
  element: Element | null | undefined,
  draggedId: string,
  clientY: number,
): DropTarget | null {
  const entry = element?.closest(".tab-item");
  if (!entry) return null;
  if (entry.classList.contains("add-tab-item") || entry.classList.contains("settings-tab-item")) {
    return null;
  }
  const tabId = entry.getAttribute("data-tab-id");
  if (!tabId || tabId === GENERAL_TAB_ID || tabId === draggedId) return null;
  const box = entry.getBoundingClientRect();
  return { tabId, position: clientY < box.top + box.height / 2 ? "before" : "after" };
}

/** The full tab list with the dragged tab moved next to the target. */
export function moveTab(tabs: readonly Tab[], draggedId: string, target: DropTarget): Tab[] {
  const dragged = tabs.find((t) => t.id === draggedId);
  if (!dragged || draggedId === target.tabId) return [...tabs];
  const rest = tabs.filter((t) => t.id !== draggedId);
  const at = rest.findIndex((t) => t.id === target.tabId);
  if (at < 0) return [...tabs];
  rest.splice(target.position === "before" ? at : at + 1, 0, dragged);
  return rest;
}
