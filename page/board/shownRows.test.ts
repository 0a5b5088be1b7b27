import { describe, expect, it } from "vitest";
import { MAX_GRID_ROWS } from "../data/profiles";
import {
  ALL_ROWS,
  blocksInSpan,
  itemsOnShownRows,
  occupiedHeight,
  onShownBlock,
  ROWS_PER_BLOCK,
  withBlocks,
} from "./shownRows";

// Rows of 96 px with 16 px gaps under 16 px of padding: row r starts at 16 + 112 r.
const config = { slotSize: 96, gap: 16, paddingY: 16 };

describe("shown rows", () => {
  it.each<[string, number, number, number[]]>([
    ["the first rows", 0, 300, [0, 1]],
    ["a span starting in the padding", -500, 100, [0]],
    ["a span further down", 1000, 1500, [4, 5, 6]],
    ["an empty span", 100, 100, [0]],
    ["an upside-down span", 500, 100, []],
    ["a span without an end", 0, Number.NaN, []],
  ])("finds the blocks of %s", (_, top, bottom, blocks) => {
    expect(blocksInSpan(top, bottom, config)).toEqual(blocks);
  });

  it.each<[string, { y: unknown; h: unknown }, boolean]>([
    ["on a shown block", { y: 5, h: 1 }, true],
    ["reaching into a shown block", { y: 3, h: 2 }, true],
    ["spanning shown blocks", { y: 0, h: 20 }, true],
    ["between shown blocks", { y: 6, h: 2 }, false],
    ["below them", { y: 40, h: 1 }, false],
    ["with unusable cells (placed on the first row)", { y: "x", h: null }, false],
  ])("tells a widget %s", (_, cells, shown) => {
    // Blocks of two rows: rows 4 and 5, 8 and 9 are shown.
    expect(onShownBlock(cells as never, new Set([2, 4]))).toBe(shown);
  });

  it("keeps the list order of the shown widgets, and all of them for every row", () => {
    const items = [
      { id: "a", y: 9, h: 1 },
      { id: "b", y: 0, h: 1 },
      { id: "c", y: 1, h: 1 },
    ];
    expect(itemsOnShownRows(items, new Set([0])).map((i) => i.id)).toEqual(["b", "c"]);
    expect(itemsOnShownRows(items, ALL_ROWS)).toBe(items);
  });

  it("adds blocks to the shown ones, and keeps the same set when none is new", () => {
    const shown = new Set([0, 1]);
    expect(withBlocks(shown, [1, 0])).toBe(shown);
    expect([...(withBlocks(shown, [1, 2]) as Set<number>)]).toEqual([0, 1, 2]);
    expect(withBlocks(ALL_ROWS, [7])).toBe(ALL_ROWS);
  });

  it("gives the height of every widget's rows", () => {
    expect(occupiedHeight([], config)).toBeUndefined();
    expect(occupiedHeight([{ y: 0, h: 1 }], config)).toBe(128);
    expect(
      occupiedHeight(
        [
          { y: 3, h: 2 },
          { y: 0, h: 1 },
        ],
        config,
      ),
    ).toBe(32 + 5 * 96 + 4 * 16);
    // No further than the grid's most rows, however tall or low a widget is stored.
    const most = 32 + MAX_GRID_ROWS * 96 + (MAX_GRID_ROWS - 1) * 16;
    expect(occupiedHeight([{ y: 0, h: 1e9 }], config)).toBe(most);
    expect(occupiedHeight([{ y: 1e12, h: 1 }], config)).toBe(most);
    expect(
      onShownBlock(
        { y: 1e12, h: 1e9 },
        new Set([Math.floor((MAX_GRID_ROWS - 1) / ROWS_PER_BLOCK)]),
      ),
    ).toBe(true);
  });
});
