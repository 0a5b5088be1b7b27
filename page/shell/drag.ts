import { invoke, pluginCmd } from "./bridge";

/** How a drag of files ended: dropped somewhere, or given up. */
export interface DragOutcome {
  result: "dropped" | "cancelled";
}

/**
 * Drags files out of this window with the system's drag-and-drop, as
 * copies, while the primary button is still held. Resolves when the drag
 * has ended; rejects when it cannot start. `image` is a picture file shown
 * at the pointer, or "" for the file's own icon.
 */
export function startDrag(options: { item: string[]; image: string }): Promise<DragOutcome> {
  return invoke<DragOutcome>(pluginCmd("drag", "start_drag"), {
    item: options.item,
    image: options.image,
    options: { mode: "copy" },
  });
}
