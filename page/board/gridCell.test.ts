import { describe, expect, it } from "vitest";
import { normalizeGridConfig } from "./grid";
import { findGridArea, gridCellFromPoint, type GridArea } from "./gridCell";

// A grid at (100, 50), 1000 x 800 pixels; default cells are 96 + 16 = 112 apart,
// starting 8 pixels in from the left and 16 from the top.
const area: GridArea = { left: 100, top: 50, right: 1100, bottom: 850 };
const defaults = normalizeGridConfig(undefined);

describe("gridCellFromPoint", () => {
  it.each<[string, number, number, GridArea | null, object | undefined, [number, number]]>([
    ["the first cell's corner", 108, 66, area, undefined, [0, 0]],
    ["inside the padding", 101, 51, area, undefined, [0, 0]],
    ["the last pixel of the first step", 108 + 111, 66 + 111, area, undefined, [0, 0]],
    ["the second cell", 108 + 112, 66 + 112, area, undefined, [1, 1]],
    ["a gap belongs to the cell before it", 108 + 100, 66, area, undefined, [0, 0]],
    ["far right stays in the last configured column", 1090, 66, area, undefined, [5, 0]],
    ["rows have no bound", 108, 840, area, undefined, [0, 6]],
    ["fewer than 4 columns still allow 4", 1090, 66, area, { cols: 2 }, [3, 0]],
    ["own slot size, gap and padding", 100 + 20 + 55, 50 + 20 + 55, area, cfg(50, 5, 20), [1, 1]],
    ["left of the grid", 99, 66, area, undefined, [0, 0]],
    ["right of the grid", 1101, 300, area, undefined, [0, 0]],
    ["above the grid", 300, 49, area, undefined, [0, 0]],
    ["below the grid", 300, 851, area, undefined, [0, 0]],
    ["on the right edge", 1100, 66, area, undefined, [5, 0]],
    ["no grid", 300, 300, null, undefined, [0, 0]],
    ["not a number", NaN, 300, area, undefined, [0, 0]],
  ])("%s", (_, x, y, gridArea, stored, [cx, cy]) => {
    const config = stored ? normalizeGridConfig(stored) : defaults;
    expect(gridCellFromPoint(x, y, gridArea, config)).toEqual({ x: cx, y: cy });
  });
});

function cfg(slotSize: number, gap: number, padding: number) {
  return { slotSize, gap, paddingX: padding, paddingY: padding };
}

describe("findGridArea", () => {
  it("takes the first grid element of the document, or none", () => {
    expect(findGridArea(document)).toBeNull();
    const container = document.createElement("div");
    container.className = "grid-container";
    const inner = document.createElement("div");
    inner.className = "static-grid layout";
    container.append(inner);
    document.body.append(container);
    container.getBoundingClientRect = () => new DOMRect(10, 20, 300, 200);
    inner.getBoundingClientRect = () => new DOMRect(0, 0, 1, 1);
    expect(findGridArea(document)).toMatchObject({ left: 10, top: 20, right: 310, bottom: 220 });
    container.remove();
  });
});
