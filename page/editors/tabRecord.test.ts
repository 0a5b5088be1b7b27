import { describe, expect, it } from "vitest";
import type { Tab } from "../data/profiles";
import { buildTabRecord, initialTabState, parseGridField, tabSaveProblem } from "./tabRecord";

describe("grid fields", () => {
  it.each<[string, number, number | undefined]>([
    ["", 1, undefined],
    ["   ", 1, undefined],
    ["abc", 1, undefined],
    ["0", 1, 1],
    ["-5", 0, 0],
    ["12px", 1, 12],
    ["3.7", 1, 3],
    [" 8 ", 0, 8],
  ])("%j with minimum %d reads %s", (typed, min, value) => {
    expect(parseGridField(typed, min)).toBe(value);
  });

  it("opens an older single padding in both fields and saves it as two", () => {
    const tab: Tab = { id: "t", name: "T", gridConfig: { padding: 10, cols: 5 } };
    const state = initialTabState(tab);
    expect(state).toMatchObject({ paddingX: "10", paddingY: "10", cols: "5", gap: "" });
    expect(buildTabRecord(state, tab).gridConfig).toEqual({ cols: 5, paddingX: 10, paddingY: 10 });
  });

  it("leaves out fields without a number and raises the others to their minimum", () => {
    const state = {
      ...initialTabState(),
      name: "T",
      cols: "0",
      slotSize: "x",
      gap: "-5",
      defaultWidgetWidth: "2",
      defaultWidgetHeight: "",
    };
    expect(buildTabRecord(state, undefined).gridConfig).toEqual({
      cols: 1,
      gap: 0,
      defaultWidgetWidth: 2,
    });
  });
});

describe("the tab record", () => {
  it("names a new tab by the clock and trims name and process", () => {
    const state = { ...initialTabState(), name: "  Work ", associatedProcess: " gedit " };
    expect(buildTabRecord(state, undefined, 99)).toEqual({
      id: "tab_99",
      name: "Work",
      icon: "LayoutGrid",
      iconType: "preset",
      customIconPath: undefined,
      grayscaleIcon: undefined,
      noHeader: undefined,
      associatedProcess: "gedit",
      gridConfig: {},
    });
  });

  it("keeps the preset name beside a custom icon, and drops the custom icon for a preset", () => {
    const tab: Tab = { id: "t", name: "T", icon: "Star" };
    const custom = {
      ...initialTabState(tab),
      iconType: "custom" as const,
      customIconPath: "/i.png",
      grayscaleIcon: true,
    };
    expect(buildTabRecord(custom, tab)).toMatchObject({
      id: "t",
      icon: "Star",
      iconType: "custom",
      customIconPath: "/i.png",
      grayscaleIcon: true,
    });
    const back = buildTabRecord({ ...custom, iconType: "preset" }, tab);
    expect(back.customIconPath).toBeUndefined();
    expect(back.grayscaleIcon).toBeUndefined();
  });

  it("refuses an empty name", () => {
    expect(tabSaveProblem({ ...initialTabState(), name: "  " })).toBe("Tab name is required.");
    expect(tabSaveProblem({ ...initialTabState(), name: "A" })).toBeNull();
  });
});
