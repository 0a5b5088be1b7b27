// Backup, restore and factory reset as the root component wires them, against
// a fake host (its native dialogs answered from a table) and store.
import { act, fireEvent, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { FakeStore } from "../data/fakeStore";
import type { Item, ProfileData } from "../data/profiles";
import { createDefaultSettings, type SettingsRecord } from "../data/settings";
import {
  chooseFromMenu as choose,
  hostCalls,
  type HostHandler,
  pageHost,
  settle,
  setUpPageTests,
  startApp,
} from "../shared/testHost";

vi.mock("../shell/bridge", () => ({
  invoke: vi.fn(),
  pluginCmd: (c: string, o: string) => `plugin:${c}|${o}`,
}));
vi.mock("../shell/menu", () => ({ popupMenu: vi.fn() }));

let store: FakeStore;
let alerts: string[];
/** The files the fake host can read and has written, by path. */
let files: Map<string, string>;

const widget = (id: string, tabId: string, x = 0): Item => ({
  id,
  tabId,
  type: "text",
  title: id,
  textContent: id,
  x,
  y: 0,
  w: 1,
  h: 1,
});

const mine = (): ProfileData => ({
  profiles: [
    { id: "p1", name: "Home", tabs: [{ id: "h", name: "Apps" }], items: [widget("h1", "h")] },
  ],
  activeProfileId: "p1",
  commonTabs: [{ id: "general", name: "General", icon: "LayoutGrid" }],
  commonItems: [widget("g1", "general"), widget("g2", "general", 1)],
  isIdSanitized: true,
});

/** A backup written by another copy of the program. */
const theirs = (settings: Partial<SettingsRecord> = {}) => ({
  format: "lmx_backup",
  version: 1,
  appVersion: "1.0.0",
  exportedAt: "2025-03-05T08:07:03.000Z",
  data: {
    settings: { ...createDefaultSettings(), language: "en", ...settings },
    profileData: {
      profiles: [
        {
          id: "w1",
          name: "Work",
          tabs: [{ id: "docs", name: "Docs" }],
          items: [widget("d1", "docs")],
        },
        { id: "w2", name: "Play", tabs: [], items: [] },
      ],
      activeProfileId: "w1",
      commonTabs: [{ id: "general", name: "General", icon: "LayoutGrid" }],
      // The same id as one of the user's own widgets, and twice in the file.
      commonItems: [widget("g1", "general", 3), widget("d1", "general", 4)],
    },
  },
});

function host(handlers: Record<string, HostHandler> = {}) {
  pageHost({
    "plugin:autostart|enable": () => null,
    "plugin:autostart|disable": () => null,
    "plugin:dialog|save": () => "/backups/mine.json",
    "plugin:dialog|open": () => "/backups/theirs.json",
    save_text_file: ({ path, contents }) => {
      files.set(path as string, contents as string);
      return null;
    },
    read_text_file: ({ path }) => {
      const text = files.get(path as string);
      if (text === undefined) throw `Failed to read file at ${String(path)}: No such file`;
      return text;
    },
    ...handlers,
  });
}

setUpPageTests(host);
beforeEach(() => {
  alerts = [];
  vi.spyOn(window, "alert").mockImplementation((text?: unknown) => void alerts.push(String(text)));
  vi.spyOn(console, "error").mockImplementation(() => {});
  files = new Map();
});

const cards = () => screen.queryAllByTestId("widget-card").map((c) => c.dataset.itemId);
const tabIds = () => screen.getAllByTestId("sidebar-tab").map((t) => t.dataset.tabId);
const stored = () => store.data.get("profile_data") as ProfileData;
const storedSettings = () => store.data.get("settings") as SettingsRecord;
const title = () => screen.getByTestId("content-title").textContent;
const send = (event: string) =>
  act(() => {
    window.dispatchEvent(new CustomEvent(event));
  });

async function start(
  settings: Partial<SettingsRecord> = { language: "en" },
  more: Record<string, unknown> = {},
) {
  store = await startApp({ profile_data: mine(), settings, ...more });
  await settle();
}

async function openSettings() {
  await choose(screen.getByTestId("sidebar"), "Settings...");
  expect(title()).toBe("Settings");
}

/** Deletes a widget in Edit Mode, so there is something to undo. */
async function makeUndoable() {
  fireEvent.click(screen.getByTestId("edit-mode-toggle"));
  await screen.findByTestId("edit-grid");
  await choose(document.querySelector('[data-item-id="g2"]') as Element, "Delete Widget");
  expect(screen.getByTestId("undo")).toBeEnabled();
}

describe("export", () => {
  it("writes the board and the settings to the chosen file", async () => {
    await start();
    await openSettings();
    fireEvent.click(screen.getByTestId("backup-export"));
    await waitFor(() => expect(alerts).toEqual(["Backup exported successfully."]));
    const [save] = hostCalls("plugin:dialog|save");
    expect(save).toEqual({
      filters: [{ name: "JSON", extensions: ["json"] }],
      defaultPath: expect.stringMatching(/^lmx_backup_\d{8}_\d{6}\.json$/),
    });
    const written = JSON.parse(files.get("/backups/mine.json") ?? "");
    expect(written.data.profileData.commonItems.map((i: Item) => i.id)).toEqual(["g1", "g2"]);
    expect(written.data.settings).toEqual(storedSettings());
  });

  it("says nothing when cancelled, and shows the host's failure", async () => {
    let answer: string | null = null;
    host({
      "plugin:dialog|save": () => answer,
      save_text_file: () => {
        throw "Failed to write to file at /full/b.json: No space left on device";
      },
    });
    await start();
    send("backup-export");
    await settle();
    expect(alerts).toEqual([]);
    expect(hostCalls("save_text_file")).toEqual([]);

    answer = "/full/b.json";
    send("backup-export");
    await waitFor(() =>
      expect(alerts).toEqual([
        "Failed to process backup or restore.Failed to write to file at /full/b.json: No space left on device",
      ]),
    );
  });
});

describe("import and restore", () => {
  it("replaces the board and the settings in one save, with nothing left to undo", async () => {
    await start();
    await makeUndoable();
    files.set(
      "/backups/theirs.json",
      JSON.stringify(theirs({ alwaysOnTop: true, autostart: true })),
    );
    const writesBefore = store.writes.length;
    send("backup-import");
    const summary = await screen.findByTestId("restore-summary");
    expect(summary).toHaveTextContent("Version: 1.0.0 (Format v1)");
    expect(summary).toHaveTextContent("Profiles: 2");

    fireEvent.click(screen.getByTestId("restore-confirm"));
    await waitFor(() => expect(alerts).toEqual(["Backup restored successfully."]));
    expect(screen.queryByTestId("restore-summary")).toBeNull();
    expect(store.writes.slice(writesBefore).map((w) => (w.op === "set" ? w.key : w.op))).toEqual([
      "settings",
      "profile_data",
      "save",
    ]);
    // The duplicate id got a new one; the active profile is the backup's.
    const data = stored();
    expect(data.activeProfileId).toBe("w1");
    expect(data.commonItems.map((i) => i.id)).toEqual(["g1", "d1"]);
    expect(data.profiles[0].items[0].id).toMatch(/^item_\d+_[0-9a-z]+$/);
    expect(data.isIdSanitized).toBe(true);
    expect(tabIds()).toEqual(["general", "docs"]);
    expect(cards()).toEqual(["g1", "d1"]);
    expect(screen.getByTestId("undo")).toBeDisabled();
    expect(storedSettings()).toMatchObject({ alwaysOnTop: true, autostart: true });
    expect(hostCalls("set_always_on_top").at(-1)).toEqual({ alwaysOnTop: true });
    expect(hostCalls("update_global_shortcut").at(-1)).toEqual({ shortcut: "Control+Shift+Space" });
    expect(hostCalls("plugin:autostart|enable")).toHaveLength(1);
  });

  it("says when a backup holds more profiles than are kept, and restores the first five", async () => {
    await start();
    const backup = theirs();
    const profiles = Array.from({ length: 7 }, (_, n) => ({
      id: `w${n + 1}`,
      name: `Profile ${n + 1}`,
      tabs: [],
      items: [],
    }));
    const many = {
      ...backup,
      data: { ...backup.data, profileData: { ...backup.data.profileData, profiles } },
    };
    files.set("/backups/theirs.json", JSON.stringify(many));
    send("backup-import");
    const summary = await screen.findByTestId("restore-summary");
    expect(summary).toHaveTextContent("Profiles: 7 (only the first 5 can be restored)");
    fireEvent.click(screen.getByTestId("restore-confirm"));
    await waitFor(() => expect(alerts).toEqual(["Backup restored successfully."]));
    expect(stored().profiles.map((p) => p.id)).toEqual(["w1", "w2", "w3", "w4", "w5"]);
  });

  it("says how many widgets of which profile the restore left out", async () => {
    await start();
    const backup = theirs();
    const board = backup.data.profileData;
    const broken = [
      { id: "x1", tabId: "general", type: "hologram", x: 0, y: 0, w: 1, h: 1 },
      { id: "x2", tabId: "general", type: "text", x: "0", y: 0, w: 1, h: 1 },
    ];
    const withBroken = {
      ...backup,
      data: {
        ...backup.data,
        profileData: {
          ...board,
          commonItems: [...board.commonItems, broken[0]],
          profiles: board.profiles.map((p, n) =>
            n === 0 ? { ...p, items: [...p.items, ...broken] } : p,
          ),
        },
      },
    };
    files.set("/backups/theirs.json", JSON.stringify(withBroken));
    send("backup-import");
    await screen.findByTestId("restore-summary");
    fireEvent.click(screen.getByTestId("restore-confirm"));
    const name = board.profiles[0].name;
    await waitFor(() =>
      expect(alerts).toEqual([
        "Backup restored successfully.\n3 widgets in the backup could not be read and were " +
          `left out (Common tabs: 1, ${name}: 2).`,
      ]),
    );
  });

  it("restores only the part chosen, and not without a choice", async () => {
    await start();
    files.set(
      "/backups/theirs.json",
      JSON.stringify(theirs({ language: "de", globalShortcut: "Alt+KeyK" })),
    );
    send("backup-import");
    await screen.findByTestId("restore-summary");
    const confirm = screen.getByTestId("restore-confirm");
    fireEvent.click(screen.getByTestId("restore-settings"));
    fireEvent.click(screen.getByTestId("restore-profiles"));
    expect(confirm).toBeDisabled();
    fireEvent.click(screen.getByTestId("restore-settings"));
    fireEvent.click(confirm);
    await waitFor(() => expect(alerts).toHaveLength(1));
    expect(alerts[0]).toBe("Sicherung erfolgreich wiederhergestellt.");
    expect(storedSettings()).toMatchObject({ language: "de", globalShortcut: "Alt+KeyK" });
    expect(stored()).toEqual(mine());
    expect(cards()).toEqual(["g1", "g2"]);
    expect(hostCalls("update_global_shortcut").at(-1)).toEqual({ shortcut: "Alt+KeyK" });
    expect(hostCalls("plugin:autostart|disable")).toHaveLength(1);
  });

  it("refuses a bad or hostile file with the error text, changing nothing", async () => {
    await start();
    const hostile = {
      format: ["lmx_backup"],
      version: "one",
      appVersion: 7,
      exportedAt: {},
      data: { settings: "all", profileData: [null] },
    };
    const cases: [string, string, string][] = [
      ["hostile", JSON.stringify(hostile), "Error: unsupported_format"],
      [
        "wrong types inside",
        JSON.stringify({ ...theirs(), data: { profileData: { profiles: 5 } } }),
        "Error: invalid_format",
      ],
      ["not JSON", "{ lmx_backup", "Error: invalid_json"],
      ["with a byte-order mark", `\uFEFF${JSON.stringify(theirs())}`, "Error: invalid_json"],
      ["a list", "[]", "Error: invalid_format"],
    ];
    const writes = store.writes.length;
    for (const [name, text, error] of cases) {
      files.set("/backups/theirs.json", text);
      alerts = [];
      send("backup-import");
      await waitFor(() =>
        expect(alerts, name).toEqual([`Failed to process backup or restore.${error}`]),
      );
    }
    expect(screen.queryByTestId("restore-summary")).toBeNull();
    expect(store.writes.length).toBe(writes);
    expect(cards()).toEqual(["g1", "g2"]);
  });

  it("passes over a cancelled or unusable choice silently, and shows an unreadable file", async () => {
    let chosen: unknown = null;
    host({ "plugin:dialog|open": () => chosen });
    await start();
    for (const answer of [null, {}, [""], 5]) {
      chosen = answer;
      send("backup-import");
      await settle();
    }
    expect(alerts).toEqual([]);
    expect(hostCalls("read_text_file")).toEqual([]);
    chosen = ["/gone.json", "/other.json"];
    send("backup-import");
    await waitFor(() =>
      expect(alerts).toEqual([
        "Failed to process backup or restore.Failed to read file at /gone.json: No such file",
      ]),
    );
  });

  it("keeps the page and the store as they were when the save fails", async () => {
    await start();
    files.set("/backups/theirs.json", JSON.stringify(theirs({ language: "fr" })));
    send("backup-import");
    await screen.findByTestId("restore-summary");
    store.failOn("save", "Disk full");
    fireEvent.click(screen.getByTestId("restore-confirm"));
    await waitFor(() => expect(alerts).toHaveLength(1));
    expect(alerts[0]).toMatch(/^Failed to process backup or restore\.StoreError: .*Disk full$/);
    expect(stored()).toEqual(mine());
    expect(storedSettings()).toMatchObject({ language: "en" });
    expect(cards()).toEqual(["g1", "g2"]);
    expect(screen.queryByTestId("restore-summary")).toBeNull();
  });
});

describe("factory reset", () => {
  it("asks first; Escape closes only the dialog and leaves the settings page open", async () => {
    await start();
    await openSettings();
    fireEvent.click(screen.getByTestId("factory-reset"));
    const erase = await screen.findByTestId("reset-execute");
    expect(erase).toBeDisabled();
    fireEvent.click(screen.getByTestId("reset-understood"));
    expect(erase).toBeEnabled();

    fireEvent.keyDown(window, { key: "Escape", code: "Escape" });
    await settle();
    expect(screen.queryByTestId("reset-execute")).toBeNull();
    expect(title()).toBe("Settings");

    fireEvent.click(screen.getByTestId("factory-reset"));
    expect(await screen.findByTestId("reset-understood")).not.toBeChecked();
    expect(stored()).toEqual(mine());
  });

  it("puts the defaults in place, with start at login, kept-aside data and undo gone", async () => {
    const keptAside = "profile_data.unreadable-1700000000000";
    await start(
      { language: "de", alwaysOnTop: true, autostart: true, globalShortcut: "Alt+KeyK" },
      { [keptAside]: { profiles: "not a list" }, window_note: "kept" },
    );
    await makeUndoable();
    send("factory-reset");
    fireEvent.click(await screen.findByTestId("reset-understood"));
    fireEvent.click(screen.getByTestId("reset-execute"));
    await waitFor(() =>
      expect(alerts).toEqual(["All data has been successfully reset to factory defaults."]),
    );
    expect(screen.queryByTestId("reset-execute")).toBeNull();
    expect(storedSettings()).toEqual(createDefaultSettings());
    expect(stored()).toEqual({
      profiles: [{ id: "profile_1", name: "Profile 1: Default", tabs: [], items: [] }],
      activeProfileId: "profile_1",
      commonTabs: [{ id: "general", name: "General", icon: "LayoutGrid" }],
      commonItems: [],
    });
    expect([...store.data.keys()].sort()).toEqual(["profile_data", "settings", "window_note"]);
    expect(tabIds()).toEqual(["general"]);
    expect(cards()).toEqual([]);
    expect(screen.getByTestId("undo")).toBeDisabled();
    expect(hostCalls("update_global_shortcut").at(-1)).toEqual({ shortcut: "Control+Shift+Space" });
    expect(hostCalls("set_always_on_top").at(-1)).toEqual({ alwaysOnTop: false });
    expect(hostCalls("plugin:autostart|disable")).toHaveLength(1);
  });

  it("says what failed, and keeps what the page shows and the store holds", async () => {
    const keptAside = "profile_data.unreadable-1700000000000";
    await start({ language: "en" }, { [keptAside]: [1] });
    store.failOn("save", "Permission denied");
    send("factory-reset");
    fireEvent.click(await screen.findByTestId("reset-understood"));
    fireEvent.click(screen.getByTestId("reset-execute"));
    await waitFor(() => expect(alerts).toHaveLength(1));
    expect(alerts[0]).toMatch(/^Failed to reset: StoreError: .*Permission denied$/);
    expect(cards()).toEqual(["g1", "g2"]);
    expect(stored()).toEqual(mine());
    expect(store.data.get(keptAside)).toEqual([1]);
  });
});

describe("a window size typed just before the settings are replaced", () => {
  afterEach(() => vi.useRealTimers());

  const reset = async () => {
    send("factory-reset");
    fireEvent.click(await screen.findByTestId("reset-understood"));
    fireEvent.click(screen.getByTestId("reset-execute"));
  };
  const restore = async () => {
    files.set("/backups/theirs.json", JSON.stringify(theirs()));
    send("backup-import");
    await screen.findByTestId("restore-summary");
    fireEvent.click(screen.getByTestId("restore-confirm"));
  };

  it.each<[string, () => Promise<void>, () => unknown]>([
    ["a factory reset", reset, createDefaultSettings],
    ["a restore", restore, () => theirs().data.settings],
  ])("is not written over %s", async (_, replace, expected) => {
    // Timers run on their own too, so the page's waits still see time pass.
    vi.useFakeTimers({ shouldAdvanceTime: true });
    host({ "plugin:window|set_size": () => null });
    await start({ language: "en", windowSize: "fixed", fixedWindowWidth: 600 });
    await openSettings();
    fireEvent.change(screen.getByTestId("settings-window-width"), { target: { value: "1000" } });
    await replace();
    await waitFor(() => expect(alerts).toHaveLength(1));
    // Past the pause after which a typed size is applied.
    await act(() => vi.advanceTimersByTimeAsync(1000));
    expect(storedSettings()).toEqual(expected());
  });
});
