// A large board puts on the page only the widgets on the rows in view or near
// them: the rows are grouped in blocks, and a block once shown stays shown
// while the grid lives, so scrolling back finds its cards as they were.
import { MAX_GRID_ROWS, type Item } from "../data/profiles";
import { cellsWithin, type GridConfig } from "./grid";

/** Rows per block. */
export const ROWS_PER_BLOCK = 2;

type RowGeometry = Pick<GridConfig, "slotSize" | "gap" | "paddingY">;

/** The first row of a widget and how many it spans, as the grid places it. */
const rowsOf = (item: Pick<Item, "y" | "h">) => cellsWithin(item.y, item.h, MAX_GRID_ROWS);

/**
 * The blocks a vertical span of the grid meets; `top` and `bottom` are pixels
 * from the grid element's top edge.
 */
export function blocksInSpan(top: number, bottom: number, config: RowGeometry): number[] {
  const step = config.slotSize + config.gap;
  const row = (px: number) => Math.floor(Math.max(0, px - config.paddingY) / step);
  if (!(bottom >= top) || !Number.isFinite(top) || !Number.isFinite(bottom)) return [];
  const first = Math.floor(row(top) / ROWS_PER_BLOCK);
  const last = Math.floor(row(bottom) / ROWS_PER_BLOCK);
  return Array.from({ length: last - first + 1 }, (_, i) => first + i);
}

/** Whether a widget lies on one of the shown blocks. */
export function onShownBlock(item: Pick<Item, "y" | "h">, shown: ReadonlySet<number>): boolean {
  const { first, span } = rowsOf(item);
  const from = Math.floor(first / ROWS_PER_BLOCK);
  const to = Math.floor((first + span - 1) / ROWS_PER_BLOCK);
  for (const block of shown) if (block >= from && block <= to) return true;
  return false;
}

/**
 * The height in pixels the grid needs for all its widgets, shown or not, or
 * undefined for a board without widgets.
 */
export function occupiedHeight(
  items: readonly Pick<Item, "y" | "h">[],
  config: RowGeometry,
): number | undefined {
  let rows = 0;
  for (const item of items) {
    const { first, span } = rowsOf(item);
    rows = Math.max(rows, first + span);
  }
  if (rows === 0) return undefined;
  return 2 * config.paddingY + rows * config.slotSize + (rows - 1) * config.gap;
}

/** Every widget, for a grid with no layout to measure (or asked to show all). */
export const ALL_ROWS = "all";

export type ShownRows = ReadonlySet<number> | typeof ALL_ROWS;

/** The widgets on the shown rows, in list order. */
export function itemsOnShownRows<T extends Pick<Item, "y" | "h">>(
  items: readonly T[],
  shown: ShownRows,
): readonly T[] {
  return shown === ALL_ROWS ? items : items.filter((item) => onShownBlock(item, shown));
}

/** The shown blocks and the ones in `blocks`; the same set when nothing is new. */
export function withBlocks(shown: ShownRows, blocks: readonly number[]): ShownRows {
  if (shown === ALL_ROWS || blocks.every((b) => shown.has(b))) return shown;
  return new Set([...shown, ...blocks]);
}
