// The rules of the edit grid: how far a drag moves a widget, how far the
// resize handle grows or shrinks it, and which guide cells are drawn. Pure
// functions on cells; the grid component feeds them pixel travel.
import type { Item } from "../data/profiles";
import { round } from "./cardMetrics";
import type { GridConfig, LayoutEntry } from "./grid";

/** Guide cells drawn at most when the settings give no limit. */
export const DEFAULT_MAX_GUIDE_SLOTS = 1000;

/** Pixels from one cell's start to the next one's, across and down. */
export const cellUnit = (config: Pick<GridConfig, "slotSize" | "gap">): number =>
  config.slotSize + config.gap;

/** Whole cells for a travel in pixels; half a cell and more counts as one. */
export const cellsFor = (travel: number, unit: number): number => round(travel / unit);

/** Every widget's place and size, in list order, as the grid reports them. */
export function layoutEntries(items: readonly Item[]): LayoutEntry[] {
  return items.map((item) => ({ i: item.id, x: item.x, y: item.y, w: item.w, h: item.h }));
}

/**
 * The layout after the widget `id` has been dragged `dx`, `dy` pixels: it
 * moves by the nearest whole cells, never to the left of or above the grid.
 * Null when nothing moves (no travel, less than half a cell, an unknown id).
 */
export function moveLayout(
  items: readonly Item[],
  id: string,
  dx: number,
  dy: number,
  unit: number,
): LayoutEntry[] | null {
  if (dx === 0 && dy === 0) return null;
  const moved = items.find((item) => item.id === id);
  if (!moved) return null;
  const x = Math.max(0, moved.x + cellsFor(dx, unit));
  const y = Math.max(0, moved.y + cellsFor(dy, unit));
  if (x === moved.x && y === moved.y) return null;
  return layoutEntries(items).map((entry) => (entry.i === id ? { ...entry, x, y } : entry));
}

export interface CellSize {
  w: number;
  h: number;
}

/** A widget's size after the resize handle travelled `dx`, `dy` pixels: at least one cell each way. */
export function resizedSize(stored: CellSize, dx: number, dy: number, unit: number): CellSize {
  return {
    w: Math.max(1, stored.w + cellsFor(dx, unit)),
    h: Math.max(1, stored.h + cellsFor(dy, unit)),
  };
}

/**
 * The layout with the widget `id` at `size`, its cell unchanged. Null when
 * the size is the stored one or the widget is gone.
 */
export function resizeLayout(
  items: readonly Item[],
  id: string,
  size: CellSize,
): LayoutEntry[] | null {
  const resized = items.find((item) => item.id === id);
  if (!resized || (resized.w === size.w && resized.h === size.h)) return null;
  return layoutEntries(items).map((entry) =>
    entry.i === id ? { ...entry, w: size.w, h: size.h } : entry,
  );
}

/**
 * How many guide cells to draw for a grid of `rows` × `cols`, or null when
 * the guides are hidden because the grid has more slots than the limit
 * (1000 when the settings give none; 0 hides them always).
 */
export function guideSlotCount(rows: number, cols: number, maxGuideSlots?: number): number | null {
  const limit = maxGuideSlots ?? DEFAULT_MAX_GUIDE_SLOTS;
  const slots = rows * cols;
  return limit > 0 && slots <= limit ? slots : null;
}
