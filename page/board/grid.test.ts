import fc from "fast-check";
import { describe, expect, it } from "vitest";
import {
  MAX_GRID_COLUMNS,
  MAX_GRID_ROWS,
  type Item,
  type StoredGridConfig,
  type Tab,
} from "../data/profiles";
import {
  cellPlacement,
  computeGridLayout,
  gridWidth,
  MAX_GRID_PIXELS,
  normalizeGridConfig,
} from "./grid";

const defaults = { cols: 6, slotSize: 96, gap: 16, paddingX: 8, paddingY: 16 };

describe("normalizeGridConfig", () => {
  it.each<[string, unknown, object]>([
    ["nothing", undefined, defaults],
    ["null", null, defaults],
    ["a non-object", "6", defaults],
    ["padding alone", { padding: 10 }, { paddingX: 10, paddingY: 10 }],
    ["padding under paddingX", { padding: 10, paddingX: 2 }, { paddingX: 2, paddingY: 10 }],
    [
      "null paddingY falls to padding",
      { padding: 10, paddingX: 3, paddingY: null },
      { paddingX: 3, paddingY: 10 },
    ],
    ["cols 0", { cols: 0 }, { cols: 6 }],
    ["cols -1", { cols: -1 }, { cols: 6 }],
    ["cols NaN", { cols: NaN }, { cols: 6 }],
    ["cols as text", { cols: "6" }, { cols: 6 }],
    ["cols 2.7", { cols: 2.7 }, { cols: 2 }],
    ["slotSize 0.5", { slotSize: 0.5 }, { slotSize: 96 }],
    ["slotSize 1", { slotSize: 1 }, { slotSize: 1 }],
    ["gap 0", { gap: 0 }, { gap: 0 }],
    ["gap -3", { gap: -3 }, { gap: 16 }],
    ["gap 4.9", { gap: 4.9 }, { gap: 4 }],
    ["paddingX 0", { paddingX: 0 }, { paddingX: 0 }],
    ["invalid padding and paddingY", { padding: -1, paddingY: "x" }, { paddingX: 8, paddingY: 16 }],
  ])("%s", (_, stored, expected) => {
    const config = normalizeGridConfig(stored as StoredGridConfig);
    expect(config).toEqual({ ...defaults, ...expected });
    expect(config).not.toHaveProperty("padding");
    expect(config).not.toHaveProperty("minCols");
  });

  it.each<[unknown, number | undefined]>([
    [undefined, undefined],
    [0, 1],
    ["3", 1],
    [null, 1],
    [2.9, 2],
    [4, 4],
  ])("default widget size %s gives %s", (value, expected) => {
    const config = normalizeGridConfig({
      defaultWidgetWidth: value,
      defaultWidgetHeight: value,
    } as StoredGridConfig);
    expect(config.defaultWidgetWidth).toBe(expected);
    expect(config.defaultWidgetHeight).toBe(expected);
    expect("defaultWidgetWidth" in config).toBe(expected !== undefined);
  });
});

describe("gridWidth", () => {
  it.each([
    [defaults, 6, 672],
    [defaults, 12, 1344],
    [defaults, 1, 112],
    [{ ...defaults, cols: 8, slotSize: 48, gap: 8, paddingX: 8 }, 8, 456],
  ])("of %o with %i columns is %i", (config, n, width) => {
    expect(gridWidth(config, n)).toBe(width);
  });
});

const item = (id: string, x: number, y: number, w: number, h: number): Item => ({
  id,
  tabId: "t",
  type: "text",
  title: id,
  x,
  y,
  w,
  h,
});
const tab = (gridConfig?: StoredGridConfig): Tab => ({ id: "t", name: "T", gridConfig });

describe("computeGridLayout", () => {
  it.each<
    [
      string,
      Item[],
      Tab | null,
      boolean,
      { id: string; w: number; h: number } | null,
      number,
      number,
    ]
  >([
    ["an empty tab without configuration", [], tab(), false, null, 6, 4],
    ["no tab at all", [], null, false, null, 6, 4],
    ["few columns configured still shows 4", [], tab({ cols: 2.7 }), false, null, 4, 4],
    ["a widget far right widens the grid", [item("a", 10, 0, 2, 1)], tab(), false, null, 12, 4],
    ["a tall widget adds rows", [item("a", 0, 3, 1, 3)], tab(), false, null, 6, 6],
    ["empty tab in Edit Mode", [], tab(), true, null, 7, 6],
    ["empty tab while resizing", [], tab(), true, { id: "x", w: 1, h: 1 }, 8, 7],
    [
      "provisional size of the resized widget counts",
      [item("a", 0, 0, 2, 1)],
      tab(),
      true,
      { id: "a", w: 9, h: 1 },
      11,
      7,
    ],
    [
      "unusable cell values are ignored",
      [{ ...item("a", 0, 0, 1, 1), x: NaN, w: "3" as unknown as number }],
      tab(),
      false,
      null,
      6,
      4,
    ],
  ])("%s", (_, items, t, isEditMode, resizingItem, cols, rows) => {
    const layout = computeGridLayout({ items, tab: t, isEditMode, resizingItem });
    expect(layout.cols).toBe(cols);
    expect(layout.rows).toBe(rows);
    expect(layout.totalWidth).toBe(gridWidth(layout.config, cols));
    expect(layout.gridStyle).toMatchObject({
      gridTemplateColumns: `repeat(${cols}, ${layout.config.slotSize}px)`,
      width: `${layout.totalWidth}px`,
    });
  });

  it("styles the grid from the configuration", () => {
    const layout = computeGridLayout({ items: [], tab: tab(), isEditMode: false });
    expect(layout.totalWidth).toBe(672);
    expect(layout.gridStyle).toEqual({
      display: "grid",
      gridTemplateColumns: "repeat(6, 96px)",
      gridAutoRows: "96px",
      gap: "16px",
      padding: "16px 8px",
      width: "672px",
      boxSizing: "border-box",
      margin: 0,
      position: "relative",
    });
    const edit = computeGridLayout({ items: [], tab: tab(), isEditMode: true });
    expect(edit.totalWidth).toBe(784);
    const resizing = computeGridLayout({
      items: [],
      tab: tab(),
      isEditMode: true,
      resizingItem: { id: "x", w: 1, h: 1 },
    });
    expect(resizing.totalWidth).toBe(896);
  });
});

describe("cellPlacement", () => {
  it.each<[unknown[], string, string]>([
    [[0, 0, 1, 1], "1 / span 1", "1 / span 1"],
    [[2, 13, 4, 2], "3 / span 4", "14 / span 2"],
    [[-1, undefined, 0, NaN], "1 / span 1", "1 / span 1"],
  ])("%o", ([x, y, w, h], column, row) => {
    expect(cellPlacement(x, y, w, h)).toEqual({ gridColumn: column, gridRow: row });
  });
});

describe("a board's bounds", () => {
  // One widget of 1e9 × 1e9 cells once grew the web process past 20 GB.
  const huge = (fields: Partial<Item>): Item =>
    ({
      id: "w",
      tabId: "general",
      type: "text",
      title: "",
      x: 0,
      y: 0,
      w: 1,
      h: 1,
      ...fields,
    }) as Item;

  it.each<[string, Partial<Item>, StoredGridConfig | undefined, number, number]>([
    ["a huge widget", { w: 1e9, h: 1e9 }, undefined, MAX_GRID_COLUMNS, MAX_GRID_ROWS],
    ["a widget far away", { x: 1e12, y: 1e12 }, undefined, MAX_GRID_COLUMNS, MAX_GRID_ROWS],
    ["huge columns", {}, { cols: 1e9 }, MAX_GRID_COLUMNS, 4],
  ])("keep %s within the grid's most columns and rows", (_, fields, gridConfig, cols, rows) => {
    const layout = computeGridLayout({
      items: [huge(fields)],
      tab: tab(gridConfig),
      isEditMode: false,
    });
    expect([layout.cols, layout.rows]).toEqual([cols, rows]);
  });

  it("for any stored widgets and grid settings, lays out a bounded grid", () => {
    const cell = fc.oneof(
      fc.double({ noNaN: false }),
      fc.integer({ min: -5, max: 300 }),
      fc.constantFrom(1e9, -1e9, 1e300),
    );
    const widget = fc.record({ x: cell, y: cell, w: cell, h: cell });
    const size = fc.oneof(fc.double(), fc.integer({ min: 0, max: 5000 }), fc.constant(1e9));
    const gridConfig = fc.record(
      { cols: size, slotSize: size, gap: size, paddingX: size, paddingY: size },
      { requiredKeys: [] },
    );
    fc.assert(
      fc.property(
        fc.array(widget, { maxLength: 6 }),
        gridConfig,
        fc.boolean(),
        (cells, config, isEditMode) => {
          const items = cells.map((c, i) => huge({ id: `w${i}`, ...c }));
          const layout = computeGridLayout({ items, tab: tab(config), isEditMode });
          expect(layout.cols).toBeLessThanOrEqual(MAX_GRID_COLUMNS + 2);
          expect(layout.rows).toBeLessThanOrEqual(MAX_GRID_ROWS + 3);
          const c = layout.config;
          expect(Math.max(c.cols, c.slotSize, c.gap, c.paddingX, c.paddingY)).toBeLessThanOrEqual(
            MAX_GRID_PIXELS,
          );
          expect(Number.isFinite(layout.totalWidth)).toBe(true);
          for (const item of items) {
            const place = cellPlacement(item.x, item.y, item.w, item.h);
            const [col, colSpan] = place.gridColumn.split(" / span ").map(Number);
            const [row, rowSpan] = place.gridRow.split(" / span ").map(Number);
            expect(col + colSpan - 1).toBeLessThanOrEqual(MAX_GRID_COLUMNS);
            expect(row + rowSpan - 1).toBeLessThanOrEqual(MAX_GRID_ROWS);
            expect(Math.min(col, colSpan, row, rowSpan)).toBeGreaterThanOrEqual(1);
          }
        },
      ),
      { numRuns: 300 },
    );
  });
});
