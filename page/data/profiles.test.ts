import fc from "fast-check";
import { afterEach, describe, expect, it, vi } from "vitest";
import { createFakeStore, type FakeStore } from "./fakeStore";
import {
  createItemId,
  deduplicateItemIds,
  loadProfileData,
  readItem,
  readProfileData,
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

describe("readProfileData", () => {
  it.each([
    ["a list", [userA]],
    ["a text", "profiles"],
    ["a number", 5],
    ["profiles as an object", { profiles: { profile_1: userA } }],
    ["profiles as a text", { profiles: "profile_1" }],
  ])("finds %s unreadable", (_, stored) => {
    expect(readProfileData(stored).kind).toBe("unreadable");
  });

  it.each([undefined, null, {}, { profiles: [] }, { profiles: null, commonItems: [] }])(
    "finds %j absent",
    (stored) => expect(readProfileData(stored)).toEqual({ kind: "absent" }),
  );

  it.each<[string, object, object]>([
    ["a huge widget", { x: 2, y: 3, w: 1e9, h: 1e9 }, { x: 2, y: 3, w: 198, h: 9997 }],
    ["a widget far away", { x: 1e12, y: 1e12, w: 4, h: 2 }, { x: 199, y: 9999, w: 1, h: 1 }],
    ["a usual widget", { x: 5, y: 40, w: 2, h: 3 }, { x: 5, y: 40, w: 2, h: 3 }],
  ])("keeps %s, its cells within the grid's bounds", (_, cells, expected) => {
    const stored = { id: "a", tabId: "general", type: "text", title: "A", ...cells };
    const ctx = { path: "commonItems[0]", problems: [] };
    expect(readItem(stored, ctx)).toEqual({ ...stored, ...expected });
    expect(ctx.problems).toEqual([]);
  });

  // A null entry, an object as a name or a number as an id once gave a black
  // window at every start.
  it("skips entries that cannot be read one by one and names them", () => {
    const stored = {
      profiles: [
        null,
        { id: 7, name: "number id", tabs: [], items: [] },
        {
          id: "profile_1",
          name: { text: "object name" },
          tabs: [null, tab("tab_1"), { id: 3, name: "x" }, { ...tab("tab_2"), gridConfig: "big" }],
          items: [
            null,
            item("ok", "tab_1"),
            { ...item("bad", "tab_1"), id: 12 },
            {
              ...item("odd", "tab_1"),
              title: ["t"],
              x: "1",
              iconSize: {},
              closeAfterAction: "yes",
            },
          ],
        },
      ],
      activeProfileId: 5,
      commonTabs: [general, "general"],
      commonItems: { a: item("a", "general") },
      isIdSanitized: true,
    };
    const read = readProfileData(stored);
    expect(read.kind).toBe("read");
    if (read.kind !== "read") return;
    expect(read.data).toEqual({
      profiles: [
        {
          id: "profile_1",
          name: "",
          tabs: [tab("tab_1"), tab("tab_2")],
          items: [item("ok", "tab_1"), item("odd", "tab_1", { title: "", x: 0 })],
        },
      ],
      activeProfileId: "profile_1",
      commonTabs: [general],
      commonItems: [],
      isIdSanitized: true,
    });
    expect(read.write).toBe(true);
    expect(read.problems).toEqual([
      "profiles[0]: not an object",
      'profiles[1]: no text "id"',
      "profiles[2].name: wrong type",
      "profiles[2].tabs[0]: not an object",
      'profiles[2].tabs[2]: no text "id"',
      "profiles[2].tabs[3].gridConfig: wrong type",
      "profiles[2].items[0]: not an object",
      'profiles[2].items[2]: no text "id"',
      "profiles[2].items[3].iconSize: wrong type",
      "profiles[2].items[3].closeAfterAction: wrong type",
      "profiles[2].items[3].title: wrong type",
      "profiles[2].items[3].x: wrong type",
      "commonTabs[1]: not an object",
      "commonItems: not a list",
    ]);
  });

  it("gives, for any JSON value, absent, unreadable or data made only of readable entries", () => {
    const anyEntry = fc.oneof(
      fc.jsonValue(),
      fc.record(
        { id: fc.jsonValue(), tabId: fc.jsonValue(), type: fc.jsonValue(), title: fc.jsonValue() },
        { requiredKeys: [] },
      ),
      fc.constant(item("i", "general")),
    );
    const anyProfile = fc.oneof(
      fc.jsonValue(),
      fc.record(
        {
          id: fc.oneof(fc.string(), fc.jsonValue()),
          name: fc.jsonValue(),
          tabs: fc.oneof(fc.array(anyEntry), fc.jsonValue()),
          items: fc.oneof(fc.array(anyEntry), fc.jsonValue()),
        },
        { requiredKeys: [] },
      ),
    );
    const stored = fc.oneof(
      fc.jsonValue(),
      fc.record(
        {
          profiles: fc.oneof(fc.array(anyProfile), fc.jsonValue()),
          activeProfileId: fc.jsonValue(),
          commonTabs: fc.oneof(fc.array(anyEntry), fc.jsonValue()),
          commonItems: fc.oneof(fc.array(anyEntry), fc.jsonValue()),
          isIdSanitized: fc.boolean(),
        },
        { requiredKeys: [] },
      ),
    );
    fc.assert(
      fc.property(stored, (value) => {
        const read = readProfileData(value);
        if (read.kind !== "read") return;
        const { data } = read;
        expect(data.profiles.length).toBeGreaterThan(0);
        expect(data.profiles.some((p) => p.id === data.activeProfileId)).toBe(true);
        const tabs = [...data.commonTabs, ...data.profiles.flatMap((p) => p.tabs)];
        const items = [...data.commonItems, ...data.profiles.flatMap((p) => p.items)];
        for (const p of data.profiles)
          expect([typeof p.id, typeof p.name]).toEqual(["string", "string"]);
        for (const t of tabs) expect([typeof t.id, typeof t.name]).toEqual(["string", "string"]);
        for (const i of items) {
          expect([i.id, i.tabId, i.type, i.title].map((v) => typeof v)).toEqual(
            Array(4).fill("string"),
          );
          for (const n of [i.x, i.y, i.w, i.h]) expect(Number.isFinite(n)).toBe(true);
        }
        expect(new Set(items.map((i) => i.id)).size === items.length || data.isIdSanitized).toBe(
          true,
        );
      }),
      { numRuns: 300 },
    );
  });
});

describe("loadProfileData with data that cannot be read", () => {
  it("keeps data of the wrong shape aside, says where, and starts with usable data", async () => {
    const stored = { profiles: { profile_1: userA }, commonItems: [item("a", "general")] };
    const store = useStore({ profile_data: stored });
    vi.spyOn(console, "warn").mockImplementation(() => {});
    const loaded = await loadProfileData();
    expect(loaded.keptAsideAs).toMatch(/^profile_data\.unreadable-\d+$/);
    expect(store.data.get(loaded.keptAsideAs as string)).toEqual(stored);
    expect(loaded.isFirstLaunch).toBeUndefined();
    expect(loaded.profiles).toEqual([profile1()]);
    expect(store.data.get("profile_data")).toEqual(firstLaunch);
    expect(store.writes.at(-1)).toEqual({ op: "save" });
  });

  it("keeps the stored data aside when entries had to be skipped, and writes what was read", async () => {
    const stored = {
      profiles: [{ ...userA, items: [null, item("a", "tab_1")] }],
      activeProfileId: "profile_1",
      isIdSanitized: true,
    };
    const store = useStore({ profile_data: stored });
    vi.spyOn(console, "warn").mockImplementation(() => {});
    const loaded = await loadProfileData();
    expect(store.data.get(loaded.keptAsideAs as string)).toEqual(stored);
    expect(loaded.profiles[0].items).toEqual([item("a", "tab_1")]);
    expect(store.data.get("profile_data")).toEqual({
      profiles: [{ ...userA, items: [item("a", "tab_1")] }],
      activeProfileId: "profile_1",
      commonTabs: welcomeTabs,
      commonItems: [],
      isIdSanitized: true,
    });
    // Read again, the data is whole: nothing more is kept aside.
    store.writes.length = 0;
    expect((await loadProfileData()).keptAsideAs).toBeUndefined();
    expect(store.writes).toEqual([]);
  });

  it("for any stored value, loads without failing and loses nothing silently", async () => {
    vi.spyOn(console, "warn").mockImplementation(() => {});
    await fc.assert(
      fc.asyncProperty(fc.jsonValue(), async (generated) => {
        // As the store gives it back (JSON has no -0).
        const value: unknown = JSON.parse(JSON.stringify(generated));
        const store = useStore({ profile_data: value });
        const loaded = await loadProfileData();
        expect(loaded.profiles.length).toBeGreaterThan(0);
        const replaced = JSON.stringify(store.data.get("profile_data")) !== JSON.stringify(value);
        const read = readProfileData(value);
        if (loaded.keptAsideAs !== undefined) {
          expect(store.data.get(loaded.keptAsideAs)).toEqual(value);
        } else if (replaced) {
          // Replaced without a copy only when nothing was there to lose.
          expect(
            read.kind === "absent" || (read.kind === "read" && read.problems.length === 0),
          ).toBe(true);
        }
      }),
      { numRuns: 200 },
    );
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
