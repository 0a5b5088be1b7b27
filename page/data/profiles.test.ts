import { afterEach, describe, expect, it } from "vitest";
import { createFakeStore, type FakeStore } from "./fakeStore";
import {
  createItemId,
  deduplicateItemIds,
  loadProfileData,
  saveProfileData,
  type Item,
  type ProfileData,
  type Tab,
} from "./profiles";
import { injectAppStore } from "./store";

afterEach(() => injectAppStore(null));

const useStore = (initial: Record<string, unknown>): FakeStore => {
  const store = createFakeStore(initial);
  injectAppStore(store);
  return store;
};

const item = (id: string, tabId: string, extra: Partial<Item> = {}): Item => ({
  id,
  tabId,
  type: "url",
  title: id,
  x: 0,
  y: 0,
  w: 1,
  h: 1,
  ...extra,
});
const tab = (id: string, name = id): Tab => ({ id, name, icon: "Folder" });
const newId = expect.stringMatching(/^item_\d+_[0-9a-z]{1,9}$/);
const profile1 = (tabs: Tab[] = [], items: Item[] = []) => ({
  id: "profile_1",
  name: "Profile 1: Default",
  tabs,
  items,
});

const general = { id: "general", name: "Board", icon: "Star" };
const other = tab("tab_1");
const guide = { id: "system_guide", name: "Guide", tabs: [], items: [], isSystem: true };
const userA = { id: "profile_1", name: "A", tabs: [other], items: [item("dup", "tab_1")] };
const userB = {
  id: "profile_2",
  name: "B",
  tabs: [],
  items: [item("dup", "tab_2"), item("b", "t")],
};

type Case = {
  name: string;
  stored: Record<string, unknown>;
  result: ProfileData;
  /** The "profile_data" written (then saved), or null when nothing is written. */
  written: unknown;
};

// The first launch's data, written out as the user sees it.
const welcomeTabs: Tab[] = [{ id: "general", name: "General", icon: "LayoutGrid" }];
const welcomeItems: Item[] = [
  {
    id: "item_initial_welcome",
    tabId: "general",
    type: "text",
    title: "Welcome to LMX!",
    textContent:
      "Welcome to Lumarix (LMX)!\n" +
      "• [Ctrl+Shift+Space] : Toggle Show / Hide window\n" +
      "• Right-Click : Open context menus for background & widgets\n" +
      "• Switch to Edit Mode using the pencil icon button at the bottom-left (↙).\n" +
      '• Change settings via "Settings..." from the right-click menu or the gear icon (↙) in Edit Mode.\n' +
      "• In Edit Mode, drag and drop files to easily import them as widgets.\n",
    textAction: "edit",
    fontSize: 13,
    x: 0,
    y: 0,
    w: 4,
    h: 2,
  },
  {
    id: "item_initial_quick_import",
    tabId: "general",
    type: "text",
    title: "Quick Widget Import",
    textContent: "In Edit Mode:\nDrag and drop files to easily add them as widgets.",
    textAction: "copy",
    fontSize: 13,
    x: 0,
    y: 2,
    w: 4,
    h: 1,
  },
];

const firstLaunch = {
  profiles: [profile1()],
  activeProfileId: "profile_1",
  commonTabs: welcomeTabs,
  commonItems: welcomeItems,
  isIdSanitized: true,
};

const cases: Case[] = [
  {
    name: "an empty store",
    stored: {},
    result: { ...firstLaunch, isFirstLaunch: true },
    written: firstLaunch,
  },
  {
    name: "only the older tabs",
    stored: { tabs: [general, other] },
    result: {
      profiles: [profile1([other])],
      activeProfileId: "profile_1",
      commonTabs: [general],
      commonItems: welcomeItems,
      isIdSanitized: true,
    },
    written: "result",
  },
  {
    name: "only the older items",
    stored: { items: [item("a", "general"), item("b", "tab_1")] },
    result: {
      profiles: [profile1([], [item("b", "tab_1")])],
      activeProfileId: "profile_1",
      commonTabs: welcomeTabs,
      commonItems: [item("a", "general")],
      isIdSanitized: true,
    },
    written: "result",
  },
  {
    name: "both older keys, with a repeated id",
    stored: { tabs: [other], items: [item("a", "tab_1"), item("a", "general")] },
    result: {
      profiles: [profile1([other], [item(newId, "tab_1", { title: "a" })])],
      activeProfileId: "profile_1",
      commonTabs: welcomeTabs,
      commonItems: [item("a", "general")],
      isIdSanitized: true,
    },
    written: "result",
  },
  {
    name: "older keys holding empty lists",
    stored: { tabs: [], items: [] },
    result: { ...firstLaunch },
    written: "result",
  },
  {
    name: "a record with no profiles (common data not kept)",
    stored: {
      profile_data: { profiles: [], commonItems: [item("x", "general")], isIdSanitized: true },
    },
    result: { ...firstLaunch, isFirstLaunch: true },
    written: firstLaunch,
  },
  {
    name: "a record with no profiles beside the older keys",
    stored: { profile_data: { profiles: [] }, items: [item("b", "tab_1")] },
    result: {
      ...firstLaunch,
      profiles: [profile1([], [item("b", "tab_1")])],
      commonItems: [],
    },
    written: "result",
  },
  {
    name: "only system profiles, ids already unique",
    stored: {
      profile_data: {
        profiles: [guide, { id: "profile_guide", name: "G", tabs: [], items: [] }],
        activeProfileId: "system_guide",
        commonTabs: [general],
        commonItems: [item("a", "general")],
        isIdSanitized: true,
      },
    },
    result: {
      profiles: [profile1()],
      activeProfileId: "profile_1",
      commonTabs: [general],
      commonItems: [item("a", "general")],
      isIdSanitized: true,
    },
    written: null,
  },
  {
    name: "a stale active id",
    stored: {
      profile_data: {
        profiles: [userB, { ...userA, items: [] }],
        activeProfileId: "profile_9",
        commonTabs: [general],
        isIdSanitized: true,
      },
    },
    result: {
      profiles: [userB, { ...userA, items: [] }],
      activeProfileId: "profile_2",
      commonTabs: [general],
      commonItems: [],
      isIdSanitized: true,
    },
    written: null,
  },
  {
    name: "ids repeated across common items and profiles",
    stored: {
      profile_data: {
        profiles: [guide, userA, userB],
        activeProfileId: "profile_2",
        commonItems: [item("dup", "general"), item("b", "general")],
      },
    },
    result: {
      profiles: [
        { ...userA, items: [item(newId, "tab_1", { title: "dup" })] },
        {
          ...userB,
          items: [item(newId, "tab_2", { title: "dup" }), item(newId, "t", { title: "b" })],
        },
      ],
      activeProfileId: "profile_2",
      commonTabs: welcomeTabs,
      commonItems: [item("dup", "general"), item("b", "general")],
      isIdSanitized: true,
    },
    written: "result",
  },
];

describe("loadProfileData", () => {
  it.each(cases)("$name", async ({ stored, result, written }) => {
    const store = useStore(stored);
    const loaded = await loadProfileData();
    expect(loaded).toEqual(result);

    const allIds = [...loaded.commonItems, ...loaded.profiles.flatMap((p) => p.items)].map(
      (i) => i.id,
    );
    expect(new Set(allIds).size).toBe(allIds.length);

    if (written === null) {
      expect(store.writes).toEqual([]);
    } else {
      expect(store.writes).toEqual([
        { op: "set", key: "profile_data", value: written === "result" ? loaded : written },
        { op: "save" },
      ]);
    }
    // The older keys are never touched.
    for (const key of ["tabs", "items"]) expect(store.data.get(key)).toEqual(stored[key]);
  });

  it("loads a second time without writing or changing anything", async () => {
    const store = useStore({
      profile_data: { profiles: [userA, userB], activeProfileId: "profile_1", commonItems: [] },
    });
    const first = await loadProfileData();
    store.writes.length = 0;
    expect(await loadProfileData()).toEqual(first);
    expect(store.writes).toEqual([]);
  });

  it("gives a stored profile without lists empty ones", async () => {
    useStore({
      profile_data: { profiles: [{ id: "profile_1", name: "P" }], isIdSanitized: true },
    });
    const loaded = await loadProfileData();
    expect(loaded.profiles).toEqual([{ id: "profile_1", name: "P", tabs: [], items: [] }]);
  });
});

describe("saveProfileData", () => {
  it("stores the record without system profiles and saves", async () => {
    const store = useStore({});
    const data = {
      profiles: [guide, userA, { ...userB, id: "system_x" }, { ...userB, id: "profile_guide" }],
      activeProfileId: "system_guide",
      commonTabs: [general],
      commonItems: [],
      isFirstLaunch: true,
    };
    await saveProfileData(data);
    expect(store.writes).toEqual([
      {
        op: "set",
        key: "profile_data",
        value: {
          profiles: [userA],
          activeProfileId: "system_guide",
          commonTabs: [general],
          commonItems: [],
        },
      },
      { op: "save" },
    ]);
    expect(data.profiles).toHaveLength(4);
  });
});

describe("item ids", () => {
  it("follow the id forms", () => {
    const random = () => 0.123456789123;
    expect(createItemId({ now: 1700000000000, random })).toMatch(
      /^item_1700000000000_[0-9a-z]{9}$/,
    );
    expect(createItemId({ now: 5, index: 3, random })).toMatch(/^item_5_3_[0-9a-z]{9}$/);
    expect(createItemId({ now: 5, digits: 7, random })).toMatch(/^item_5_[0-9a-z]{7}$/);
  });

  it("stay unique even when the id source repeats itself", () => {
    const items = [item("a", "general"), item("a", "general"), item("a", "general")];
    const fixed = deduplicateItemIds(items, [], () => "item_1_x");
    expect(new Set(fixed.commonItems.map((i) => i.id)).size).toBe(3);
    expect(fixed.commonItems[0].id).toBe("a");
  });
});
