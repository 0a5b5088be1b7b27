import { describe, expect, it } from "vitest";
import type { Item } from "../data/profiles";
import { widget } from "./actions/fakePlatform";
import { applyLayout, reorderItems, type OrderAction } from "./itemList";

describe("list operations", () => {
  const list = ["a", "b", "c"].map((id) => widget({ id }));
  const ids = (items: Item[] | null) => items?.map((i) => i.id) ?? null;

  it.each([
    ["bring-to-front", "a", ["b", "c", "a"]],
    ["bring-to-front", "c", null],
    ["bring-forward", "a", ["b", "a", "c"]],
    ["bring-forward", "c", null],
    ["send-backward", "c", ["a", "c", "b"]],
    ["send-backward", "a", null],
    ["send-to-back", "c", ["c", "a", "b"]],
    ["send-to-back", "a", null],
    ["bring-to-front", "missing", null],
  ] as [OrderAction, string, string[] | null][])("%s on %s", (action, id, expected) => {
    expect(ids(reorderItems(list, id, action))).toEqual(expected);
  });

  it("applies moved and resized widgets, and nothing for an unchanged layout", () => {
    const items = [widget({ id: "a", title: "A" }), widget({ id: "b", x: 2 })];
    const same = items.map(({ id: i, x, y, w, h }) => ({ i, x, y, w, h }));
    expect(applyLayout(items, same)).toBeNull();
    expect(applyLayout(items, [{ i: "ghost", x: 5, y: 5, w: 1, h: 1 }])).toBeNull();
    const moved = applyLayout(items, [{ i: "a", x: 3, y: 1, w: 2, h: 2 }]);
    expect(moved).toEqual([{ ...items[0], x: 3, y: 1, w: 2, h: 2 }, items[1]]);
  });
});
