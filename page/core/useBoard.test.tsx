import { act, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi, type Mock } from "vitest";
import { invoke } from "../shell/bridge";
import type { BoardState } from "./board";
import { createSaveQueue } from "../data/saveQueue";
import { createFakeStore, type FakeStore } from "../data/fakeStore";
import { buildSystemProfiles } from "./guide";
import type { Item, Profile, ProfileData, Tab } from "../data/profiles";
import { injectAppStore } from "../data/store";
import { useBoard } from "./useBoard";
import type { ShowHud } from "./useUndoHistory";

vi.mock("../shell/bridge", () => ({
  invoke: vi.fn(),
  pluginCmd: (c: string, o: string) => `plugin:${c}|${o}`,
}));

const item = (id: string, tabId: string, title = id): Item => ({
  id,
  tabId,
  type: "text",
  title,
  x: 0,
  y: 0,
  w: 1,
  h: 1,
});
const tab = (id: string): Tab => ({ id, name: id.toUpperCase() });
const profile = (id: string, name: string, tabs: Tab[] = [], items: Item[] = []): Profile => ({
  id,
  name,
  tabs,
  items,
});

const loaded = (overrides: Partial<BoardState> = {}): BoardState => ({
  profiles: [
    profile("p1", "Home", [tab("a")], [item("i_a", "a")]),
    profile("p2", "Work", [tab("c")], [item("i_c", "c")]),
  ],
  systemProfiles: buildSystemProfiles("en", ""),
  activeProfileId: "p1",
  activeTabId: "a",
  commonTabs: [{ id: "general", name: "General" }],
  commonItems: [item("i_g", "general")],
  ...overrides,
});

let store: FakeStore;
let showHud: Mock<ShowHud>;

beforeEach(() => {
  store = createFakeStore();
  injectAppStore(store);
  showHud = vi.fn<ShowHud>();
  vi.mocked(invoke).mockRejectedValue("Command get_sample_image_path not found");
});
afterEach(() => injectAppStore(null));

async function setup(state: BoardState = loaded()) {
  const saves = createSaveQueue();
  const hook = renderHook(() => useBoard(showHud, saves));
  act(() => hook.result.current.loadBoard(state, "p1"));
  await flush();
  return hook;
}
const flush = () => act(() => new Promise((r) => setTimeout(r, 0)));
const stored = () => store.data.get("profile_data") as ProfileData | undefined;
const ids = (list: { id: string }[] | undefined) => list?.map((x) => x.id);

describe("item changes", () => {
  it("updateAllItems stores common widgets and the profile's own apart", async () => {
    const { result } = await setup();
    act(() =>
      result.current.updateAllItems([
        item("i_g", "general"),
        item("i_a", "general"),
        item("n", "a"),
      ]),
    );
    await flush();
    expect(ids(stored()?.commonItems)).toEqual(["i_g", "i_a"]);
    expect(ids(stored()?.profiles[0].items)).toEqual(["n"]);
    expect(ids(stored()?.profiles[1].items)).toEqual(["i_c"]);
    expect(ids(result.current.items)).toEqual(["i_g", "i_a", "n"]);
  });

  it("updateAllItems in the guide stores nothing", async () => {
    const { result } = await setup(
      loaded({ activeProfileId: "system_guide", activeTabId: "guide_tab" }),
    );
    act(() => result.current.updateAllItems([item("i_g", "general", "x"), item("g", "guide_tab")]));
    await flush();
    expect(store.writes).toEqual([]);
    expect(ids(result.current.items)).toEqual(["i_g", "g"]);
    expect(result.current.items[0].title).toBe("i_g");
  });

  it("saveItem replaces or appends with one undo step each", async () => {
    const { result } = await setup();
    act(() => result.current.saveItem(item("i_a", "a", "renamed")));
    expect(result.current.items.map((i) => i.title)).toEqual(["i_g", "renamed"]);
    expect(result.current.history.pastHistory).toHaveLength(1);
    act(() => result.current.saveItem(item("new", "a")));
    expect(ids(result.current.items)).toEqual(["i_g", "i_a", "new"]);
    expect(result.current.history.pastHistory).toHaveLength(2);
    act(() => result.current.history.handleUndo());
    expect(ids(result.current.items)).toEqual(["i_g", "i_a"]);
    await flush();
    expect(ids(stored()?.profiles[0].items)).toEqual(["i_a"]);
  });
});

describe("tab operations", () => {
  it("duplicates into the shown profile, another profile, and not into the guide", async () => {
    const { result } = await setup();
    act(() => result.current.duplicateTabToProfile(tab("a"), "p1"));
    expect(showHud).toHaveBeenLastCalledWith("Tab Duplicated", "Copy");
    expect(result.current.activeTab?.name).toBe("A (Copy)");
    act(() => result.current.duplicateTabToProfile(tab("a"), "p2"));
    expect(showHud).toHaveBeenLastCalledWith("Copied to Work", "Copy");
    await flush();
    expect(stored()?.profiles[1].tabs.map((t) => t.name)).toEqual(["C", "A"]);
    expect(stored()?.profiles[0].tabs.map((t) => t.name)).toEqual(["A", "A (Copy)"]);

    showHud.mockClear();
    const writes = store.writes.length;
    act(() => result.current.duplicateTabToProfile(tab("a"), "system_guide"));
    expect(showHud).not.toHaveBeenCalled();
    expect(store.writes).toHaveLength(writes);
  });

  it("deletes a tab with a toast, never general", async () => {
    const { result } = await setup();
    act(() => result.current.deleteTab("general"));
    expect(showHud).not.toHaveBeenCalled();
    act(() => result.current.deleteTab("a"));
    expect(showHud).toHaveBeenCalledWith("Tab Deleted", "Trash");
    expect(result.current.activeTabId).toBe("general");
    await flush();
    expect(stored()?.profiles[0]).toMatchObject({ tabs: [], items: [] });
  });
});

describe("profiles", () => {
  it("refuses a sixth profile however often it is asked", async () => {
    const { result } = await setup();
    for (let n = 0; n < 6; n++) act(() => result.current.handleAddProfile(`Extra ${n}`));
    expect(result.current.profiles).toHaveLength(5);
    await flush();
    expect(stored()?.profiles).toHaveLength(5);
  });

  it("never deletes the last profile, and shows the first left after deleting the shown one", async () => {
    const { result } = await setup();
    act(() => result.current.handleDeleteProfile("p1"));
    expect(result.current.activeProfileId).toBe("p2");
    expect(result.current.activeTabId).toBe("general");
    act(() => result.current.handleDeleteProfile("p2"));
    expect(ids(result.current.profiles)).toEqual(["p2"]);
    await flush();
    expect(stored()).toMatchObject({ activeProfileId: "p2" });
  });

  it("empties the undo history when the shown profile changes", async () => {
    const { result } = await setup();
    act(() => result.current.saveItem(item("n", "a")));
    expect(result.current.history.pastHistory).toHaveLength(1);
    act(() => result.current.handleRenameProfile("p1", "Renamed"));
    expect(result.current.history.pastHistory).toHaveLength(1);
    act(() => result.current.handleSwitchProfile("p2"));
    expect(result.current.history.pastHistory).toHaveLength(0);
    // An undo now cannot write p1's widgets into p2.
    act(() => result.current.history.handleUndo());
    expect(ids(result.current.items)).toEqual(["i_g", "i_c"]);
  });

  it("opens and leaves the guide without storing the guide", async () => {
    vi.mocked(invoke).mockResolvedValue("/data/lmx_icon.png");
    const { result } = await setup(loaded({ activeProfileId: "p2", activeTabId: "c" }));
    act(() => result.current.saveItem(item("n", "c")));
    await act(() => result.current.openGuide("en"));
    expect(result.current.activeProfileId).toBe("system_guide");
    expect(result.current.activeTabId).toBe("guide_tab");
    expect(result.current.history.pastHistory).toHaveLength(0);
    expect(result.current.items.find((i) => i.id === "item_guide_image")?.targetPath).toBe(
      "/data/lmx_icon.png",
    );
    act(() => result.current.returnFromGuide());
    expect(result.current.activeProfileId).toBe("p2");
    expect(result.current.activeTabId).toBe("general");
    await flush();
    expect(stored()?.activeProfileId).toBe("p2");
    expect(ids(stored()?.profiles)).toEqual(["p1", "p2"]);
  });
});
