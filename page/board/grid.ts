// The board's grid: a tab's grid settings with their defaults, and the grid's
// extent and style as they follow from the widgets on it. Pure functions; the
// components only read their results.
import type { CSSProperties } from "react";
import {
  MAX_GRID_COLUMNS,
  MAX_GRID_ROWS,
  type Item,
  type StoredGridConfig,
  type Tab,
} from "../data/profiles";

/** A tab's grid settings after normalisation: every size a whole number. */
export interface GridConfig {
  cols: number;
  slotSize: number;
  gap: number;
  paddingX: number;
  paddingY: number;
  defaultWidgetWidth?: number;
  defaultWidgetHeight?: number;
}

/** The defaults, plus the least columns and rows any grid shows. */
export const defaultGridConfig = Object.freeze({
  cols: 6,
  slotSize: 96,
  gap: 16,
  paddingX: 8,
  paddingY: 16,
  minCols: 4,
  minRows: 4,
});

/** The largest cell size, gap or padding in pixels a grid takes. */
export const MAX_GRID_PIXELS = 1000;

/**
 * A whole number of at least `min` and at most `max` (a larger one is
 * brought down to it), or null when `value` is no such number.
 */
function wholeAtLeast(value: unknown, min: number, max = MAX_GRID_PIXELS): number | null {
  if (typeof value !== "number" || Number.isNaN(value) || value < min) return null;
  return Math.min(max, Math.floor(value));
}

const present = (value: unknown) => value !== undefined && value !== null;

/**
 * Reads a stored grid configuration (any field may be missing or of another
 * type); invalid values take the defaults, and values beyond the grid's
 * bounds its largest ones. The older single `padding` stands for whichever
 * of `paddingX` and `paddingY` is missing.
 */
export function normalizeGridConfig(stored?: StoredGridConfig | null): GridConfig {
  const raw: Record<string, unknown> =
    typeof stored === "object" && stored !== null ? (stored as Record<string, unknown>) : {};
  const d = defaultGridConfig;
  const config: GridConfig = {
    cols: wholeAtLeast(raw.cols, 1, MAX_GRID_COLUMNS) ?? d.cols,
    slotSize: wholeAtLeast(raw.slotSize, 1) ?? d.slotSize,
    gap: wholeAtLeast(raw.gap, 0) ?? d.gap,
    paddingX: wholeAtLeast(present(raw.paddingX) ? raw.paddingX : raw.padding, 0) ?? d.paddingX,
    paddingY: wholeAtLeast(present(raw.paddingY) ? raw.paddingY : raw.padding, 0) ?? d.paddingY,
  };
  if (raw.defaultWidgetWidth !== undefined) {
    config.defaultWidgetWidth = wholeAtLeast(raw.defaultWidgetWidth, 1, MAX_GRID_COLUMNS) ?? 1;
  }
  if (raw.defaultWidgetHeight !== undefined) {
    config.defaultWidgetHeight = wholeAtLeast(raw.defaultWidgetHeight, 1, MAX_GRID_ROWS) ?? 1;
  }
  return config;
}

/** The width in pixels of `n` columns with the configuration's padding and gaps. */
export function gridWidth(config: GridConfig, n: number): number {
  return 2 * config.paddingX + n * config.slotSize + (n - 1) * config.gap;
}

/** A grid cell: column and row, counted from 0. */
export interface GridCell {
  x: number;
  y: number;
}

/** A widget's place and size in cells after a move or resize on the edit grid. */
export interface LayoutEntry {
  i: string;
  x: number;
  y: number;
  w: number;
  h: number;
}

/** The widget being resized in Edit Mode, with its provisional size in cells. */
export interface ResizingItem {
  id: string;
  w: number;
  h: number;
}

export interface GridLayoutInput {
  items: readonly Item[];
  tab?: Tab | null;
  isEditMode: boolean;
  resizingItem?: ResizingItem | null;
}

export interface GridLayout {
  config: GridConfig;
  /** Column tracks of the grid. */
  cols: number;
  /** Rows the grid spans, for the Edit Mode guides. */
  rows: number;
  totalWidth: number;
  gridStyle: CSSProperties;
}

/** A stored cell value as a number; anything unusable counts as 0. */
const num = (value: unknown): number =>
  typeof value === "number" && Number.isFinite(value) ? value : 0;

/**
 * The grid's extent: at least the tab's columns (and 4), wide and tall enough
 * for every widget up to the grid's most columns and rows; Edit Mode adds
 * room to grow, more while resizing.
 */
export function computeGridLayout({
  items,
  tab,
  isEditMode,
  resizingItem,
}: GridLayoutInput): GridLayout {
  const config = normalizeGridConfig(tab?.gridConfig);
  let right = 0;
  let bottom = 0;
  for (const item of items) {
    const resized = resizingItem && item.id === resizingItem.id ? resizingItem : null;
    right = Math.max(right, num(item.x) + num(resized ? resized.w : item.w));
    bottom = Math.max(bottom, num(item.y) + num(resized ? resized.h : item.h));
  }
  right = Math.min(right, MAX_GRID_COLUMNS);
  bottom = Math.min(bottom, MAX_GRID_ROWS);
  let cols = Math.max(right, config.cols, defaultGridConfig.minCols);
  let rows = Math.max(bottom, defaultGridConfig.minRows);
  if (isEditMode) {
    cols += resizingItem ? 2 : 1;
    rows += resizingItem ? 3 : 2;
  }
  // A widget half a cell wide still needs its whole column track.
  cols = Math.ceil(cols);
  rows = Math.ceil(rows);
  const totalWidth = gridWidth(config, cols);
  return { config, cols, rows, totalWidth, gridStyle: gridStyle(config, cols, totalWidth) };
}

/** The grid element's style: `cols` square tracks, rows added as widgets need them. */
export function gridStyle(config: GridConfig, cols: number, totalWidth: number): CSSProperties {
  return {
    display: "grid",
    gridTemplateColumns: `repeat(${cols}, ${config.slotSize}px)`,
    gridAutoRows: `${config.slotSize}px`,
    gap: `${config.gap}px`,
    padding: `${config.paddingY}px ${config.paddingX}px`,
    width: `${totalWidth}px`,
    boxSizing: "border-box",
    margin: 0,
    position: "relative",
  };
}

/**
 * The cells a stored start and span stand for on an axis of `most` cells:
 * a whole start from 0 and a whole span of at least 1, both within the axis.
 */
export function cellsWithin(
  start: unknown,
  span: unknown,
  most: number,
): { first: number; span: number } {
  const first = Math.min(most - 1, Math.max(0, Math.floor(num(start))));
  return { first, span: Math.min(most - first, Math.max(1, Math.floor(num(span)))) };
}

/**
 * Where a widget sits: from column `x` + 1 over `w` columns and from row
 * `y` + 1 over `h` rows. Stored values that are not whole cells are read as
 * the nearest usable ones (cells from 0, spans of at least 1), all within
 * the grid's most columns and rows.
 */
export function cellPlacement(
  x: unknown,
  y: unknown,
  w: unknown,
  h: unknown,
): { gridColumn: string; gridRow: string } {
  const column = cellsWithin(x, w, MAX_GRID_COLUMNS);
  const row = cellsWithin(y, h, MAX_GRID_ROWS);
  return {
    gridColumn: `${column.first + 1} / span ${column.span}`,
    gridRow: `${row.first + 1} / span ${row.span}`,
  };
}
