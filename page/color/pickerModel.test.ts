import { describe, expect, it } from "vitest";
import type { Item, Profile } from "../data/profiles";
import {
  addRecentColor,
  buildPaletteGroups,
  hitTest,
  hueAt,
  readRecentColors,
  RECENT_COLORS_KEY,
  svAt,
} from "./pickerModel";

function memoryStorage(initial?: string, failWrites = false): Storage {
  const map = new Map<string, string>();
  if (initial !== undefined) map.set(RECENT_COLORS_KEY, initial);
  return {
    getItem: (key) => map.get(key) ?? null,
    setItem: (key, value) => {
      if (failWrites) throw new Error("QuotaExceededError");
      map.set(key, value);
    },
  } as Storage;
}

describe("recent colours", () => {
  it.each<[string | undefined, string[]]>([
    [undefined, []],
    ["{broken", []],
    ['{"a": 1}', []],
    ['["#112233", 5, null, "#ABCDEF"]', ["#112233", "#ABCDEF"]],
  ])("reads %s", (stored, list) => {
    expect(readRecentColors(memoryStorage(stored))).toEqual(list);
  });

  it("moves a colour to the front in upper case, cuts to eight and stores the list", () => {
    const storage = memoryStorage();
    const nine = [
      "#000001",
      "#38BDF8",
      "#000003",
      "#000004",
      "#000005",
      "#000006",
      "#000007",
      "#000008",
      "#000009",
    ];
    expect(addRecentColor(nine, "#38bdf8", storage)).toEqual([
      "#38BDF8",
      "#000001",
      "#000003",
      "#000004",
      "#000005",
      "#000006",
      "#000007",
      "#000008",
    ]);
    expect(readRecentColors(storage)).toHaveLength(8);
    expect(addRecentColor(["#111111"], "", storage)).toEqual(["#111111"]);
  });

  it("keeps the new list when storing fails", () => {
    expect(addRecentColor([], "#abc", memoryStorage(undefined, true))).toEqual(["#ABC"]);
  });
});

describe("stored colours", () => {
  const item = (id: string, tabId: string, fields: Partial<Item> = {}): Item => ({
    id,
    tabId,
    type: "color",
    title: id,
    x: 0,
    y: 0,
    w: 1,
    h: 1,
    colorValue: "#112233",
    ...fields,
  });
  const profile = (id: string, items: Item[], fields: Partial<Profile> = {}): Profile => ({
    id,
    name: `Name ${id}`,
    tabs: [
      { id: "t1", name: "One" },
      { id: "t2", name: "Two" },
    ],
    items,
    ...fields,
  });

  it("groups colour widgets by profile and tab order, common last", () => {
    const groups = buildPaletteGroups({
      profiles: [
        profile("p1", [
          item("b", "t2"),
          item("a", "t1", { title: "" }),
          item("lost", "gone"),
          item("empty", "t1", { colorValue: "" }),
          item("app", "t1", { type: "app" }),
        ]),
        profile("p2", [item("h", "t1")], { hidden: true }),
      ],
      commonItems: [item("c", "common_tab")],
    });
    expect(groups).toEqual([
      {
        id: "p1-t1",
        profileName: "Name p1",
        tabName: "One",
        items: [{ id: "a", title: "Untitled", colorValue: "#112233" }],
      },
      {
        id: "p1-t2",
        profileName: "Name p1",
        tabName: "Two",
        items: [{ id: "b", title: "b", colorValue: "#112233" }],
      },
      {
        id: "common",
        profileName: "Common",
        tabName: "Common Tabs",
        items: [{ id: "c", title: "c", colorValue: "#112233" }],
      },
    ]);
  });
});

describe("canvas geometry", () => {
  it.each<[string, number, number, string]>([
    ["right of the centre on the ring", 213, 115, "hue"],
    ["5 px outside the ring", 227, 115, "hue"],
    ["a corner of the canvas", 2, 2, "none"],
    ["the square's centre", 115, 115, "sv"],
    ["a corner of the square, 79 or more from the centre", 58, 58, "hue"],
    ["just outside the square", 40, 115, "none"],
  ])("%s", (_, x, y, target) => {
    expect(hitTest(x, y)).toBe(target);
  });

  it("reads the hue clockwise from the right", () => {
    expect(hueAt(200, 115)).toBe(0);
    expect(hueAt(115, 200)).toBe(90);
    expect(hueAt(115, 30)).toBe(270);
  });

  it("reads saturation and value clamped to the square", () => {
    expect(svAt(54, 54)).toEqual({ s: 0, v: 1 });
    expect(svAt(300, 300)).toEqual({ s: 1, v: 0 });
    expect(svAt(115, 100)).toEqual({ s: 0.5, v: 0.623 });
  });
});
