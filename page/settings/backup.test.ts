import { describe, expect, it } from "vitest";
import { createDefaultSettings } from "../data/settings";
import type { Item, Profile, Tab } from "../data/profiles";
import {
  backupFileName,
  backupTabIds,
  backupText,
  buildBackup,
  isValidItem,
  planBoardRestore,
  validateBackup,
  type BackupFile,
} from "./backup";

const item = (id: string, tabId: string, more: Partial<Item> = {}): Item => ({
  id,
  tabId,
  type: "text",
  title: id,
  x: 0,
  y: 0,
  w: 1,
  h: 1,
  ...more,
});
const general: Tab = { id: "general", name: "General", icon: "LayoutGrid" };
const profile = (id: string, tabs: Tab[] = [], items: Item[] = []): Profile => ({
  id,
  name: `Name ${id}`,
  tabs,
  items,
});

/** A backup file as another copy of the program would write it, with `data` replaced. */
const file = (data: unknown, more: Record<string, unknown> = {}) => ({
  format: "lmx_backup",
  version: 1,
  appVersion: "1.0.0",
  exportedAt: "2025-03-05T08:07:03.000Z",
  data,
  ...more,
});
const boardOf = (profileData: unknown) => file({ settings: {}, profileData });
const fixedNow = () => new Date("2026-01-02T03:04:05.678Z");
const errorOf = (fn: () => unknown) => {
  try {
    fn();
  } catch (error) {
    return (error as Error).message;
  }
  return "no error";
};

describe("export", () => {
  it("writes the members in order, two-space indented, with the user profiles only", () => {
    const settings = createDefaultSettings();
    const backup = buildBackup(
      settings,
      {
        profiles: [profile("p1"), { ...profile("system_guide"), isSystem: true }],
        activeProfileId: "system_guide",
        commonTabs: [general],
        commonItems: [item("a", "general")],
      },
      new Date("2025-03-05T08:07:03.123Z"),
    );
    const text = backupText(backup);
    expect(Object.keys(JSON.parse(text))).toEqual([
      "format",
      "version",
      "appVersion",
      "exportedAt",
      "data",
    ]);
    expect(text.startsWith('{\n  "format": "lmx_backup",\n  "version": 1,')).toBe(true);
    expect(backup.exportedAt).toBe("2025-03-05T08:07:03.123Z");
    // The guide was active: the first exported profile stands in for it.
    expect(Object.keys(backup.data.profileData)).toEqual([
      "profiles",
      "activeProfileId",
      "commonTabs",
      "commonItems",
    ]);
    expect(backup.data.profileData.profiles.map((p) => p.id)).toEqual(["p1"]);
    expect(backup.data.profileData.activeProfileId).toBe("p1");
    expect(backup.data.settings).toBe(settings);
  });

  it("names the file after the local date and time", () => {
    expect(backupFileName(new Date(2025, 2, 5, 9, 7, 3))).toBe("lmx_backup_20250305_090703.json");
    expect(backupFileName(new Date(2024, 11, 31, 23, 59, 59))).toBe(
      "lmx_backup_20241231_235959.json",
    );
  });

  it("reads back what it wrote", () => {
    const settings = { ...createDefaultSettings(), language: "de" as const, alwaysOnTop: true };
    const board = {
      profiles: [profile("p1", [{ id: "t1", name: "One" }], [item("b", "t1", { x: 2 })])],
      activeProfileId: "p1",
      commonTabs: [general],
      commonItems: [item("a", "general", { targetPath: "/x", closeAfterAction: true })],
    };
    const text = backupText(buildBackup(settings, board));
    const back = validateBackup(JSON.parse(text));
    expect(back.data.settings).toEqual(settings);
    expect(back.data.profileData).toEqual(board);
    expect(back.holds).toEqual({ settings: true, profiles: true });
  });
});

describe("validateBackup", () => {
  it("refuses what is no backup, or one of another format", () => {
    const cases: [string, unknown, string][] = [
      ["nothing", null, "invalid_format"],
      ["a list", [file({ settings: {} })], "invalid_format"],
      ["a text", "lmx_backup", "invalid_format"],
      ["another format", file({ settings: {} }, { format: "other" }), "unsupported_format"],
      ["a format of the wrong type", file({ settings: {} }, { format: 1 }), "unsupported_format"],
      ["data of the wrong type", file("everything"), "invalid_format"],
      ["settings of the wrong type", file({ settings: [1, 2] }), "invalid_format"],
      ["board data of the wrong type", file({ profileData: "x" }), "invalid_format"],
      ["profiles of the wrong type", boardOf({ profiles: { p1: {} } }), "invalid_format"],
      ["common tabs of the wrong type", boardOf({ commonTabs: "general" }), "invalid_format"],
      ["common widgets of the wrong type", boardOf({ commonItems: 5 }), "invalid_format"],
      ["nothing to restore", file({}), "invalid_format"],
      ["no data at all", file(undefined), "invalid_format"],
    ];
    for (const [name, parsed, expected] of cases) {
      expect(
        errorOf(() => validateBackup(parsed)),
        name,
      ).toBe(expected);
    }
  });

  it("keeps only widgets that a board can show", () => {
    const cases: [string, unknown, boolean][] = [
      ["a plain widget", item("a", "general"), true],
      ["at the far edge", item("a", "general", { x: 1000, y: 1000, w: 100, h: 100 }), true],
      ["not an object", "item", false],
      ["no id", { ...item("a", "general"), id: undefined }, false],
      ["a number id", { ...item("a", "general"), id: 7 }, false],
      ["a tab id that is no text", { ...item("a", "general"), tabId: ["general"] }, false],
      ["an unknown type", item("a", "general", { type: "script" as Item["type"] }), false],
      ["a width of 0", item("a", "general", { w: 0 }), false],
      ["a negative column", item("a", "general", { x: -1 }), false],
      ["a column that is text", { ...item("a", "general"), x: "3" }, false],
      ["no row", { ...item("a", "general"), y: undefined }, false],
      ["a column past the edge", item("a", "general", { x: 1001 }), false],
      ["a huge height", item("a", "general", { h: 1e9 }), false],
      ["an endless column", item("a", "general", { x: Infinity }), false],
      ["a column that is no number", item("a", "general", { x: NaN }), false],
    ];
    for (const [name, value, expected] of cases) {
      expect(isValidItem(value), name).toBe(expected);
    }
    // JSON itself can carry an endless number.
    const parsed: unknown = JSON.parse(
      '{"format":"lmx_backup","data":{"profileData":{"commonItems":[' +
        '{"id":"a","tabId":"general","type":"text","x":1e999,"y":0,"w":1,"h":1},' +
        '{"id":"b","tabId":"general","type":"text","x":0,"y":0,"w":1,"h":1}]}}}',
    );
    expect(validateBackup(parsed).data.profileData.commonItems.map((i) => i.id)).toEqual(["b"]);
  });

  it("reads each entry by type and leaves out what it cannot use", () => {
    const back = validateBackup(
      boardOf({
        activeProfileId: 42,
        commonTabs: [
          { id: "general", name: "Common" },
          { id: "nameless" },
          { id: 3, name: "x" },
          { id: "general", name: "Again" },
          null,
        ],
        commonItems: [
          item("a", "general", { title: 5 as unknown as string, closeAfterAction: "yes" as never }),
          { ...item("b", "general"), w: 0 },
        ],
        profiles: [
          {
            id: "p1",
            name: 9,
            hidden: true,
            tabs: [
              { id: "t1" },
              { id: "general", name: "Shadow" },
              "t2",
              { id: "t1", name: "Dup" },
            ],
            items: [item("c", "t1"), { ...item("d", "t1"), tabId: null }],
          },
          { id: "profile_guide", name: "Guide", tabs: [], items: [] },
          { id: "system_help", name: "Help", tabs: [], items: [] },
          { id: "p9", name: "Marked", isSystem: true, tabs: [], items: [] },
          { id: "p1", name: "Twin", tabs: [], items: [] },
          { name: "No id" },
          { id: "p2", name: "Lists of the wrong type", tabs: "t", items: {} },
        ],
      }),
    );
    const data = back.data.profileData;
    expect(data.activeProfileId).toBe("profile_1");
    expect(data.commonTabs).toEqual([{ id: "general", name: "Common" }]);
    expect(data.commonItems).toEqual([{ ...item("a", "general"), title: "" }]);
    expect(data.profiles).toEqual([
      // Exactly four members; a tab without a name is kept with an empty one.
      {
        id: "p1",
        name: "Unknown Profile",
        tabs: [{ id: "t1", name: "" }],
        items: [item("c", "t1")],
      },
      { id: "p2", name: "Lists of the wrong type", tabs: [], items: [] },
    ]);
  });

  it("always keeps the common tab general, and at most five user profiles", () => {
    const six = Array.from({ length: 6 }, (_, n) => profile(`p${n + 1}`));
    const back = validateBackup(
      boardOf({ profiles: six, commonTabs: [{ id: "c2", name: "Mine" }] }),
    );
    expect(back.data.profileData.commonTabs.map((t) => t.id)).toEqual(["general", "c2"]);
    expect(back.data.profileData.profiles.map((p) => p.id)).toEqual(["p1", "p2", "p3", "p4", "p5"]);
    expect(back.profilesLeftOut).toBe(1);
    expect(validateBackup(boardOf({ profiles: six.slice(0, 5) })).profilesLeftOut).toBe(0);
  });

  it("merges the settings over the defaults, each field by type, numbers clamped", () => {
    const settings = (stored: unknown) => validateBackup(file({ settings: stored })).data.settings;
    const defaults = createDefaultSettings();
    expect(settings({})).toEqual(defaults);
    expect(settings({ language: "ja", alwaysOnTop: true })).toEqual({
      ...defaults,
      language: "ja",
      alwaysOnTop: true,
    });
    const cases: [string, Record<string, unknown>, Record<string, unknown>][] = [
      ["a narrow window", { fixedWindowWidth: 100 }, { fixedWindowWidth: 300 }],
      ["a huge window", { fixedWindowHeight: 1e12 }, { fixedWindowHeight: 3000 }],
      ["full opacity and more", { transparencyLevel: 1.5 }, { transparencyLevel: 1 }],
      ["a width as text", { fixedWindowWidth: "900" }, { fixedWindowWidth: 540 }],
      ["a long trim delay", { memoryTrimDelaySeconds: 9999 }, { memoryTrimDelaySeconds: 120 }],
      [
        "a shortcut of the wrong type",
        { globalShortcut: 5 },
        { globalShortcut: "Control+Shift+Space" },
      ],
      ["a switch as text", { autostart: "true" }, { autostart: false }],
      ["no global shortcut", { language: "fr" }, { globalShortcut: "Control+Shift+Space" }],
      ["an emptied global shortcut", { globalShortcut: "" }, { globalShortcut: "" }],
      [
        "in-app shortcuts with a wrong entry",
        { inAppShortcuts: { undo: "Alt+KeyZ", close: 27 } },
        { inAppShortcuts: { undo: "Alt+KeyZ" } },
      ],
      [
        "in-app shortcuts of the wrong type",
        { inAppShortcuts: "none" },
        { inAppShortcuts: defaults.inAppShortcuts },
      ],
    ];
    for (const [name, stored, expected] of cases) {
      expect(settings(stored), name).toMatchObject(expected);
    }
  });

  it("fills in the version and the time, and carries layout version 1", () => {
    const back = validateBackup(
      file({ settings: {} }, { version: 7, appVersion: "", exportedAt: 5 }),
      fixedNow,
    );
    expect(back.version).toBe(1);
    expect(back.appVersion).toBe("0.0.0");
    expect(back.exportedAt).toBe("2026-01-02T03:04:05.678Z");
    expect(back.holds).toEqual({ settings: true, profiles: false });
    // A file without board data restores no board: only the default profile stands in.
    expect(back.data.profileData.profiles).toEqual([]);
  });
});

describe("planBoardRestore", () => {
  const backup = (profileData: Partial<BackupFile["data"]["profileData"]>): BackupFile => ({
    ...buildBackup(createDefaultSettings(), {
      profiles: [],
      activeProfileId: "p1",
      commonTabs: [general],
      commonItems: [],
    }),
    data: {
      settings: createDefaultSettings(),
      profileData: {
        profiles: [],
        activeProfileId: "p1",
        commonTabs: [general],
        commonItems: [],
        ...profileData,
      },
    },
  });
  let n = 0;
  const newId = () => `item_new_${++n}`;

  it("gives widgets met before a new id, across common and profile widgets", () => {
    n = 0;
    const b = backup({
      commonItems: [item("a", "general")],
      profiles: [profile("p1", [{ id: "t", name: "T" }], [item("a", "t"), item("b", "t")])],
    });
    const plan = planBoardRestore(b, backupTabIds(b), "general", newId);
    expect(plan.commonItems.map((i) => i.id)).toEqual(["a"]);
    expect(plan.profiles[0].items.map((i) => i.id)).toEqual(["item_new_1", "b"]);
  });

  it("keeps the chosen tabs, drops widgets without a tab, and always keeps general", () => {
    const b = backup({
      commonItems: [item("a", "general"), item("lost", "nowhere")],
      profiles: [
        profile(
          "p1",
          [
            { id: "t1", name: "1" },
            { id: "t2", name: "2" },
          ],
          [item("b", "t1"), item("c", "t2")],
        ),
      ],
    });
    const plan = planBoardRestore(b, ["t1"], "general");
    expect(plan.commonTabs.map((t) => t.id)).toEqual(["general"]);
    expect(plan.commonItems).toEqual([]);
    expect(plan.profiles[0].tabs.map((t) => t.id)).toEqual(["t1"]);
    expect(plan.profiles[0].items.map((i) => i.id)).toEqual(["b"]);
  });

  it("opens a profile that was kept, and a tab it has", () => {
    const tabs = [{ id: "w", name: "Work" }];
    const cases: [string, Partial<BackupFile["data"]["profileData"]>, string, [string, string]][] =
      [
        [
          "the backup's active profile, keeping a tab it has",
          { profiles: [profile("p1"), profile("p2", tabs)], activeProfileId: "p2" },
          "w",
          ["p2", "w"],
        ],
        [
          "an active profile that is not there: the first, on its first tab",
          { profiles: [profile("p1", tabs), profile("p2")], activeProfileId: "gone" },
          "w",
          ["p1", "w"],
        ],
        [
          "the settings page is left for the first tab",
          { profiles: [profile("p1", tabs)], activeProfileId: "p1" },
          "__settings__",
          ["p1", "general"],
        ],
        [
          "no profile left: the default profile",
          { profiles: [], activeProfileId: "p1" },
          "t",
          ["profile_1", "general"],
        ],
      ];
    for (const [name, data, currentTab, [expectedProfile, expectedTab]] of cases) {
      const plan = planBoardRestore(backup(data), backupTabIds(backup(data)), currentTab);
      expect([plan.activeProfileId, plan.activeTabId], name).toEqual([
        expectedProfile,
        expectedTab,
      ]);
    }
  });
});
