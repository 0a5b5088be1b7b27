import { describe, expect, it } from "vitest";
import type { Item } from "../data/profiles";
import { cellUnit, guideSlotCount, moveLayout, resizedSize, resizeLayout } from "./editLayout";
import { normalizeGridConfig } from "./grid";

const item = (id: string, x: number, y: number, w = 1, h = 1): Item => ({
  id,
  tabId: "t",
  type: "text",
  title: id,
  x,
  y,
  w,
  h,
});

// The default grid: 96-pixel slots with 16-pixel gaps.
const UNIT = cellUnit(normalizeGridConfig(undefined));

describe("cellUnit", () => {
  it("is a slot and a gap", () => {
    expect(UNIT).toBe(112);
    expect(cellUnit(normalizeGridConfig({ slotSize: 50, gap: 0 }))).toBe(50);
  });
});

describe("moveLayout", () => {
  const items = [item("a", 2, 1), item("b", 0, 0, 2, 3), item("c", 5, 4)];

  it.each([
    // [dx, dy, new x, new y]
    [56, 0, 3, 1], // half a cell rounds up
    [-57, 0, 1, 1],
    [300, 0, 5, 1], // 2.68 cells
    [0, 112, 2, 2],
    [-1000, -1000, 0, 0], // never beyond the top left
    [10_000, 20_000, 91, 180], // no bound to the right or downward
    [-250, 70, 0, 2],
  ])("a drag of (%d, %d) pixels ends at cell (%d, %d)", (dx, dy, x, y) => {
    expect(moveLayout(items, "a", dx, dy, UNIT)).toEqual([
      { i: "a", x, y, w: 1, h: 1 },
      { i: "b", x: 0, y: 0, w: 2, h: 3 },
      { i: "c", x: 5, y: 4, w: 1, h: 1 },
    ]);
  });

  it.each([
    ["no travel", "a", 0, 0],
    ["less than half a cell right", "a", 55, 0],
    ["exactly half a cell left (rounds to 0)", "a", -56, -56],
    ["left from the first column", "b", -300, 0],
    ["an unknown widget", "zz", 500, 500],
  ])("reports nothing for %s", (_, id, dx, dy) => {
    expect(moveLayout(items, id, dx, dy, UNIT)).toBeNull();
  });

  it("may drop a widget onto another one: no overlap test", () => {
    expect(moveLayout(items, "c", -5 * UNIT, -4 * UNIT, UNIT)?.[2]).toEqual({
      i: "c",
      x: 0,
      y: 0,
      w: 1,
      h: 1,
    });
  });
});

describe("resizedSize", () => {
  it.each([
    // [stored w, stored h, dx, dy, w, h]
    [3, 1, -170, 0, 1, 1], // 3 − 2 = 1
    [3, 1, -1000, -1000, 1, 1], // never below one cell
    [1, 1, 56, 55, 2, 1],
    [2, 2, 560, 1120, 7, 12], // no upper bound
    [2, 2, 0, 0, 2, 2],
  ])("%dx%d pulled (%d, %d) pixels becomes %dx%d", (w, h, dx, dy, nw, nh) => {
    expect(resizedSize({ w, h }, dx, dy, UNIT)).toEqual({ w: nw, h: nh });
  });
});

describe("resizeLayout", () => {
  const items = [item("a", 1, 2, 2, 2), item("b", 4, 0)];

  it("reports every widget with the new size of the resized one, cells unchanged", () => {
    expect(resizeLayout(items, "a", { w: 3, h: 1 })).toEqual([
      { i: "a", x: 1, y: 2, w: 3, h: 1 },
      { i: "b", x: 4, y: 0, w: 1, h: 1 },
    ]);
  });

  it("reports nothing for the stored size or a widget that is gone", () => {
    expect(resizeLayout(items, "a", { w: 2, h: 2 })).toBeNull();
    expect(resizeLayout(items, "gone", { w: 3, h: 3 })).toBeNull();
  });
});

describe("guideSlotCount", () => {
  it.each([
    // [rows, cols, limit, guides]
    [6, 7, undefined, 42],
    [6, 7, 1000, 42],
    [6, 7, 42, 42],
    [6, 7, 41, null],
    [6, 7, 0, null], // 0 turns the guides off
    [40, 30, undefined, null], // 1200 slots exceed the default limit
  ])("%d rows × %d columns with limit %s: %s guides", (rows, cols, limit, guides) => {
    expect(guideSlotCount(rows, cols, limit)).toBe(guides);
  });
});
