import { describe, expect, it } from "vitest";
import {
  addProfile,
  applyAllItems,
  deleteProfile,
  duplicateTab,
  leaveGuide,
  removeTab,
  reorderTabs,
  saveTabRecord,
  switchProfile,
  upsertItem,
  viewBoard,
  type BoardState,
} from "./board";
import { buildSystemProfiles } from "./guide";
import type { Item, Profile, Tab } from "../data/profiles";

const must = <T>(value: T | null | undefined): T => {
  if (value == null) throw new Error("expected a result");
  return value;
};

const item = (id: string, tabId: string, extra: Partial<Item> = {}): Item => ({
  id,
  tabId,
  type: "text",
  title: id,
  x: 0,
  y: 0,
  w: 1,
  h: 1,
  ...extra,
});
const tab = (id: string, name = id): Tab => ({ id, name, icon: "Folder" });
const profile = (id: string, tabs: Tab[] = [], items: Item[] = []): Profile => ({
  id,
  name: `Name ${id}`,
  tabs,
  items,
});

/** Two user profiles: p1 (tabs a, b) shown on tab a, p2 (tab c). */
function fixture(overrides: Partial<BoardState> = {}): BoardState {
  return {
    profiles: [
      profile("p1", [tab("a"), tab("b")], [item("i_a", "a"), item("i_b", "b")]),
      profile("p2", [tab("c")], [item("i_c", "c")]),
    ],
    systemProfiles: buildSystemProfiles("en", "/tmp/lmx_icon.png"),
    activeProfileId: "p1",
    activeTabId: "a",
    commonTabs: [tab("general", "General")],
    commonItems: [item("i_g", "general")],
    ...overrides,
  };
}
const inGuide = () => fixture({ activeProfileId: "system_guide", activeTabId: "guide_tab" });
const ids = (list: { id: string }[]) => list.map((x) => x.id);

describe("viewBoard", () => {
  it("shows the common tab and widgets first, then the profile's own", () => {
    const view = viewBoard(fixture());
    expect(ids(view.tabs)).toEqual(["general", "a", "b"]);
    expect(ids(view.items)).toEqual(["i_g", "i_a", "i_b"]);
    expect(ids(view.currentTabItems)).toEqual(["i_a"]);
    expect(view.isSystemProfileActive).toBe(false);
  });

  it("shows the guide with the common tab, and falls back to the first profile", () => {
    expect(ids(viewBoard(inGuide()).tabs)).toEqual(["general", "guide_tab", "guide_tab_shortcuts"]);
    expect(viewBoard(inGuide()).isSystemProfileActive).toBe(true);
    expect(viewBoard(fixture({ activeProfileId: "gone" })).activeProfile.id).toBe("p1");
  });
});

describe("applyAllItems", () => {
  it("splits the list into common widgets and the profile's own, and stores", () => {
    const moved = item("i_a", "general");
    const { board, store } = applyAllItems(fixture(), [
      item("i_g", "general"),
      moved,
      item("n", "b"),
    ]);
    expect(store).toBe(true);
    expect(ids(board.commonItems)).toEqual(["i_g", "i_a"]);
    expect(ids(board.profiles[0].items)).toEqual(["n"]);
    expect(ids(board.profiles[1].items)).toEqual(["i_c"]);
  });

  it("changes only the guide's own widgets in the guide, and stores nothing", () => {
    const before = inGuide();
    const { board, store } = applyAllItems(before, [
      item("i_g", "general", { title: "changed" }),
      item("only", "guide_tab"),
    ]);
    expect(store).toBe(false);
    expect(board.commonItems).toBe(before.commonItems);
    expect(board.profiles).toBe(before.profiles);
    expect(ids(board.systemProfiles[0].items)).toEqual(["only"]);
  });
});

describe("upsertItem", () => {
  it("replaces a widget in place or appends a new one", () => {
    const list = [item("x", "a"), item("y", "a")];
    expect(upsertItem(list, item("x", "a", { title: "new" })).map((i) => i.title)).toEqual([
      "new",
      "y",
    ]);
    expect(ids(upsertItem(list, item("z", "a")))).toEqual(["x", "y", "z"]);
    expect(ids(list)).toEqual(["x", "y"]);
  });
});

describe("duplicateTab", () => {
  const fixed = { now: 1700000000000, random: () => 0.5 };

  it("copies into the shown profile with ' (Copy)', new ids, and opens the copy", () => {
    const done = duplicateTab(fixture(), tab("a", "Apps"), "p1", fixed.now, fixed.random);
    expect(done).not.toBeNull();
    const { board, copy, intoActive, store } = must(done);
    expect(intoActive).toBe(true);
    expect(store).toBe(true);
    expect(copy).toMatchObject({
      id: "tab_1700000000000_500",
      name: "Apps (Copy)",
      icon: "Folder",
    });
    expect(board.activeTabId).toBe(copy.id);
    const copied = board.profiles[0].items.filter((i) => i.tabId === copy.id);
    expect(copied).toHaveLength(1);
    expect(copied[0].id).toMatch(/^item_1700000000000_0_[0-9a-z]{1,9}$/);
    expect(copied[0].title).toBe("i_a");
  });

  it("copies into another profile under the same name and keeps the shown tab", () => {
    const { board, copy, intoActive, target } = must(
      duplicateTab(fixture(), tab("general", "General"), "p2", fixed.now, fixed.random),
    );
    expect(intoActive).toBe(false);
    expect(target.id).toBe("p2");
    expect(copy.name).toBe("General");
    expect(board.activeTabId).toBe("a");
    expect(ids(board.profiles[1].tabs)).toEqual(["c", copy.id]);
    // The common tab's widgets are the ones copied.
    expect(board.profiles[1].items.filter((i) => i.tabId === copy.id).map((i) => i.title)).toEqual([
      "i_g",
    ]);
    expect(board.commonTabs).toEqual(fixture().commonTabs);
  });

  it("copies nothing into the guide or an unknown profile", () => {
    expect(duplicateTab(inGuide(), tab("guide_tab"), "system_guide")).toBeNull();
    expect(duplicateTab(fixture(), tab("a"), "nope")).toBeNull();
  });

  it("copies a guide tab with its widgets into a user profile", () => {
    const { board, copy } = must(duplicateTab(inGuide(), tab("guide_tab", "Guide"), "p2"));
    expect(copy.name).toBe("Guide");
    expect(board.profiles[1].items.filter((i) => i.tabId === copy.id)).toHaveLength(8);
  });
});

describe("removeTab", () => {
  it("never removes general", () => {
    expect(removeTab(fixture({ activeTabId: "general" }), "general")).toBeNull();
  });

  it("removes the shown tab with its widgets and opens general", () => {
    const { board, store } = must(removeTab(fixture(), "a"));
    expect(store).toBe(true);
    expect(ids(board.profiles[0].tabs)).toEqual(["b"]);
    expect(ids(board.profiles[0].items)).toEqual(["i_b"]);
    expect(board.activeTabId).toBe("general");
  });

  it("keeps the shown tab when another is removed, and ignores another profile's tab", () => {
    expect(must(removeTab(fixture(), "b")).board.activeTabId).toBe("a");
    expect(removeTab(fixture(), "c")).toBeNull();
  });

  it("removes a guide tab in memory only", () => {
    const { board, store } = must(removeTab(inGuide(), "guide_tab"));
    expect(store).toBe(false);
    expect(board.activeTabId).toBe("general");
    expect(ids(board.systemProfiles[0].tabs)).toEqual(["guide_tab_shortcuts"]);
  });
});

describe("reorderTabs", () => {
  it("stores the new order of the own tabs without the common tab", () => {
    const { board } = must(reorderTabs(fixture(), [tab("general"), tab("b"), tab("a")]));
    expect(ids(board.profiles[0].tabs)).toEqual(["b", "a"]);
    expect(ids(board.commonTabs)).toEqual(["general"]);
  });

  it("neither duplicates nor loses a tab for a stale order", () => {
    const { board } = must(reorderTabs(fixture(), [tab("b"), tab("b"), tab("c")]));
    expect(ids(board.profiles[0].tabs)).toEqual(["b", "a"]);
  });
});

describe("saveTabRecord", () => {
  it("adds a new tab with defaults to the shown profile and opens it", () => {
    const { board, store } = must(saveTabRecord(fixture(), null, { name: "" }, 42));
    expect(store).toBe(true);
    expect(board.profiles[0].tabs[2]).toMatchObject({
      id: "tab_42",
      name: "New Tab",
      icon: "Folder",
      iconType: "preset",
    });
    expect(board.activeTabId).toBe("tab_42");
    expect(board.commonTabs).toHaveLength(1);
  });

  it("saves an edit over the tab, keeping its id", () => {
    const edited = must(saveTabRecord(fixture(), tab("b"), { id: "other", name: "Renamed" }));
    expect(edited.board.profiles[0].tabs[1]).toMatchObject({ id: "b", name: "Renamed" });
    const general = must(saveTabRecord(inGuide(), tab("general"), { name: "Home" }));
    expect(general.store).toBe(false);
    expect(general.board.commonTabs[0].name).toBe("Home");
  });

  it("clears the header, process and custom icon that an edit leaves out", () => {
    const dressed: Tab = {
      id: "b",
      name: "b",
      icon: "Star",
      iconType: "custom",
      customIconPath: "/icons/b.png",
      grayscaleIcon: true,
      noHeader: true,
      associatedProcess: "gedit",
      gridConfig: { cols: 8, padding: 10 },
    };
    const board = fixture({ profiles: [profile("p1", [tab("a"), dressed])] });
    const record = {
      id: "b",
      name: "Plain",
      icon: "Star",
      iconType: "preset" as const,
      customIconPath: undefined,
      noHeader: undefined,
      gridConfig: { paddingX: 10, paddingY: 10 },
    };
    const saved = must(saveTabRecord(board, dressed, record)).board.profiles[0].tabs[1];
    expect(saved).toEqual({
      id: "b",
      name: "Plain",
      icon: "Star",
      iconType: "preset",
      gridConfig: { paddingX: 10, paddingY: 10 },
    });
    expect(JSON.parse(JSON.stringify(saved))).toEqual(saved);
  });
});

describe("profiles", () => {
  const users = (n: number) => Array.from({ length: n }, (_, i) => profile(`p${i + 1}`));

  it("adds a profile and shows it, up to five", () => {
    const added = must(addProfile(fixture(), "Work", 7));
    expect(added.profiles.at(-1)).toEqual({ id: "profile_7", name: "Work", tabs: [], items: [] });
    expect(added.activeProfileId).toBe("profile_7");
    expect(added.activeTabId).toBe("a");
    expect(addProfile(fixture({ profiles: users(5) }), "Sixth")).toBeNull();
    // The guide does not count.
    const withSystem = [...users(4), { ...profile("system_x"), isSystem: true }];
    expect(addProfile(fixture({ profiles: withSystem }), "Fifth")).not.toBeNull();
  });

  it("gives two profiles added in one millisecond different ids", () => {
    const once = must(addProfile(fixture(), "A", 7));
    const twice = must(addProfile(once, "B", 7));
    expect(new Set(twice.profiles.map((p) => p.id)).size).toBe(4);
  });

  it("never deletes the last user profile", () => {
    expect(deleteProfile(fixture({ profiles: users(1), activeProfileId: "p1" }), "p1")).toBeNull();
  });

  it("deleting the shown profile shows the first remaining one", () => {
    const next = must(deleteProfile(fixture(), "p1"));
    expect(ids(next.profiles)).toEqual(["p2"]);
    expect(next.activeProfileId).toBe("p2");
    expect(next.activeTabId).toBe("general");
    const other = must(deleteProfile(fixture(), "p2"));
    expect(other.activeProfileId).toBe("p1");
    expect(other.activeTabId).toBe("a");
  });

  it("switches to user profiles only, correcting the tab", () => {
    expect(switchProfile(fixture(), "p1")).toBeNull();
    expect(switchProfile(fixture(), "system_guide")).toBeNull();
    expect(must(switchProfile(fixture({ activeTabId: "__settings__" }), "p2")).activeTabId).toBe(
      "general",
    );
    expect(must(switchProfile(fixture({ activeTabId: "general" }), "p2")).activeTabId).toBe(
      "general",
    );
  });

  it("leaves the guide for the remembered profile, else the first one", () => {
    expect(leaveGuide(inGuide(), "p2")).toMatchObject({
      activeProfileId: "p2",
      activeTabId: "general",
    });
    expect(leaveGuide(inGuide(), "deleted").activeProfileId).toBe("p1");
    expect(leaveGuide({ ...inGuide(), profiles: [] }, "x").activeProfileId).toBe("profile_1");
  });
});
