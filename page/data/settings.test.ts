import fc from "fast-check";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createFakeStore, type FakeStore } from "./fakeStore";
import {
  defaultInAppShortcuts,
  defaultSettings,
  getAppVersion,
  loadSettings,
  loadStoredSettings,
  sanitizeSettings,
  saveSettings,
  type SettingsRecord,
} from "./settings";
import { injectAppStore, StoreError } from "./store";

let store: FakeStore;
const useStore = (initial: Record<string, unknown> = {}) => {
  store = createFakeStore(initial);
  injectAppStore(store);
};

beforeEach(() => useStore());
afterEach(() => {
  injectAppStore(null);
  vi.restoreAllMocks();
});

describe("defaultSettings", () => {
  it("holds every field with its default value", () => {
    expect(defaultSettings).toEqual({
      grayscaleAppIcons: false,
      globalShortcut: "Control+Shift+Space",
      autostart: false,
      showWindowOnStartup: true,
      enableTransparency: true,
      transparencyLevel: 0.85,
      displayTarget: "mouse",
      displayPosition: "previous",
      displayOffsetX: 0,
      displayOffsetY: 0,
      windowSize: "previous",
      fixedWindowWidth: 540,
      fixedWindowHeight: 960,
      alwaysOnTop: false,
      language: "auto",
      checkForUpdates: true,
      lastCheckedVersion: "",
      ignoredUpdateVersion: "",
      inAppShortcuts: {
        tabModifier: "Control",
        profileModifier: "Control+Shift",
        nextTab: "Control+Tab",
        prevTab: "Control+Shift+Tab",
        toggleEditMode: "Control+KeyE",
        toggleAlwaysOnTop: "Control+KeyT",
        hideWindow: "Control+KeyW",
        reloadApp: "Control+KeyR",
        pasteFromClipboard: "Control+KeyV",
        undo: "Control+KeyZ",
        redo: "Control+KeyY",
        deleteWidget: "Delete",
        close: "Escape",
      },
      inverseActionModifier: "Shift",
      memoryTrimEnabled: true,
      memoryTrimDelaySeconds: 30,
      activeMemoryTrimEnabled: true,
      activeMemoryTrimIntervalMinutes: 5,
      suspendEnabled: false,
      showAdvancedSettings: false,
      maxGuideSlots: 1000,
    });
  });
});

describe("loadSettings", () => {
  it.each([
    ["absent", undefined],
    ["null", null],
  ])("writes and returns the defaults when the stored value is %s", async (_, stored) => {
    useStore(stored === undefined ? {} : { settings: stored });
    const loaded = await loadStoredSettings();
    expect(loaded).toEqual({ settings: defaultSettings, unreadable: [] });
    expect(store.writes).toEqual([
      { op: "set", key: "settings", value: defaultSettings },
      { op: "save" },
    ]);
  });

  it.each([
    ["false", false],
    ["0", 0],
    ["the empty string", ""],
    ["a string", "settings"],
    ["a number", 42],
    ["true", true],
    ["a list", [{ alwaysOnTop: true }]],
  ])("keeps a stored %s aside, then writes and returns the defaults", async (_, stored) => {
    vi.spyOn(console, "warn").mockImplementation(() => {});
    useStore({ settings: stored });
    const loaded = await loadStoredSettings();
    expect(loaded.settings).toEqual(defaultSettings);
    expect(loaded.unreadable).toEqual(["settings"]);
    const kept = loaded.keptAsideAs as string;
    expect(kept).toMatch(/^settings\.unreadable-\d+$/);
    expect(store.writes).toEqual([
      { op: "set", key: kept, value: stored },
      { op: "set", key: "settings", value: defaultSettings },
      { op: "save" },
    ]);
  });

  it("keeps a record with wrong-typed fields aside once, and writes the record in use", async () => {
    vi.spyOn(console, "warn").mockImplementation(() => {});
    const stored = { language: "ja", checkForUpdates: "yes", inAppShortcuts: { undo: 7 } };
    useStore({ settings: stored });
    const loaded = await loadStoredSettings();
    expect(loaded.unreadable.sort()).toEqual(["checkForUpdates", "inAppShortcuts.undo"]);
    expect(store.data.get(loaded.keptAsideAs as string)).toEqual(stored);
    expect(store.data.get("settings")).toEqual({
      ...defaultSettings,
      language: "ja",
      inAppShortcuts: {},
    });
    expect(store.writes.at(-1)).toEqual({ op: "save" });
    // The next start finds a whole record: nothing more is kept or written.
    store.writes.length = 0;
    expect((await loadStoredSettings()).keptAsideAs).toBeUndefined();
    expect(store.writes).toEqual([]);
  });

  it("for any stored value, loses nothing silently", async () => {
    vi.spyOn(console, "warn").mockImplementation(() => {});
    const keys = Object.keys(defaultSettings);
    const stored = fc.oneof(
      fc.jsonValue(),
      fc.dictionary(fc.constantFrom(...keys, "inAppShortcuts"), fc.jsonValue()),
    );
    await fc.assert(
      fc.asyncProperty(stored, async (generated) => {
        const value: unknown = JSON.parse(JSON.stringify(generated));
        useStore(value === undefined ? {} : { settings: value });
        const loaded = await loadStoredSettings();
        const written = store.data.get("settings");
        expect(written).toBeDefined();
        if (loaded.keptAsideAs !== undefined) {
          expect(store.data.get(loaded.keptAsideAs)).toEqual(value);
          expect(loaded.unreadable.length).toBeGreaterThan(0);
        } else if (JSON.stringify(written) !== JSON.stringify(value)) {
          // Replaced without a copy only when nothing was stored.
          expect(value ?? null).toBeNull();
        }
      }),
      { numRuns: 200 },
    );
  });

  it("fills a partial record with defaults in memory and writes nothing", async () => {
    useStore({ settings: { alwaysOnTop: true, language: "ja", futureField: 7 } });
    const loaded = await loadSettings();
    expect(loaded).toEqual({
      ...defaultSettings,
      alwaysOnTop: true,
      language: "ja",
      futureField: 7,
    });
    expect(store.writes).toEqual([]);
  });

  it("takes a stored inAppShortcuts whole, without filling missing ids", async () => {
    useStore({ settings: { inAppShortcuts: { undo: "Alt+KeyZ" } } });
    const loaded = await loadSettings();
    expect(loaded.inAppShortcuts).toEqual({ undo: "Alt+KeyZ" });
    expect(loaded.inAppShortcuts.redo).toBeUndefined();
    expect(loaded.globalShortcut).toBe("Control+Shift+Space");
  });

  it.each([null, "Control+KeyZ", [], 3])(
    "uses the default shortcuts when the stored inAppShortcuts is %j, keeping it aside",
    async (shortcuts) => {
      vi.spyOn(console, "warn").mockImplementation(() => {});
      useStore({ settings: { inAppShortcuts: shortcuts, autostart: true } });
      const loaded = await loadStoredSettings();
      expect(loaded.settings.inAppShortcuts).toEqual(defaultInAppShortcuts);
      expect(loaded.settings.autostart).toBe(true);
      expect(loaded.unreadable).toEqual(["inAppShortcuts"]);
      expect(store.data.get(loaded.keptAsideAs as string)).toEqual({
        inAppShortcuts: shortcuts,
        autostart: true,
      });
    },
  );

  it("hands out a copy that cannot change the defaults", async () => {
    const loaded = await loadSettings();
    loaded.inAppShortcuts.undo = "";
    loaded.alwaysOnTop = true;
    expect(defaultInAppShortcuts.undo).toBe("Control+KeyZ");
    expect(defaultSettings.alwaysOnTop).toBe(false);
  });

  it("rejects with a StoreError naming the failed step", async () => {
    store.failOn("get", "resource id 1 is invalid");
    await expect(loadSettings()).rejects.toThrow(StoreError);
    await expect(loadSettings()).rejects.toThrow(/settings.*resource id 1 is invalid/);
  });

  it("gives the record in use when it cannot be written, saying why", async () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    useStore();
    store.failOn("save", "The store file /x/store.json is unreadable and was kept");
    await expect(loadStoredSettings()).resolves.toEqual({
      settings: defaultSettings,
      unreadable: [],
      notSaved:
        "Could not save store.json: The store file /x/store.json is unreadable and was kept",
    });
  });
});

describe("sanitizeSettings", () => {
  // A wrong-typed globalShortcut or shortcut entry once turned the settings
  // page black at every start.
  it("counts a field of the wrong type as absent and keeps the rest", () => {
    const read = sanitizeSettings({
      globalShortcut: 5,
      inAppShortcuts: { undo: "Alt+KeyZ", redo: 7, close: null },
      alwaysOnTop: "yes",
      language: "de",
      displayOffsetX: "10",
      lastCheckedVersion: ["1.0.0"],
      futureField: { nested: true },
    });
    expect(read?.record).toEqual({
      ...defaultSettings,
      inAppShortcuts: { undo: "Alt+KeyZ" },
      language: "de",
      futureField: { nested: true },
    });
    expect(read?.ignored.sort()).toEqual(
      [
        "alwaysOnTop",
        "displayOffsetX",
        "globalShortcut",
        "inAppShortcuts.close",
        "inAppShortcuts.redo",
        "lastCheckedVersion",
      ].sort(),
    );
  });

  it.each<[keyof SettingsRecord, number, number]>([
    ["activeMemoryTrimIntervalMinutes", 0.0001, 1],
    ["activeMemoryTrimIntervalMinutes", 500, 60],
    ["activeMemoryTrimIntervalMinutes", 0, 0],
    ["activeMemoryTrimIntervalMinutes", -3, 0],
    ["memoryTrimDelaySeconds", -10, 0],
    ["memoryTrimDelaySeconds", 1e9, 120],
    ["fixedWindowWidth", 1, 300],
    ["fixedWindowWidth", 99999, 4000],
    ["fixedWindowWidth", 640.4, 640],
    ["fixedWindowWidth", 0, 540],
    ["fixedWindowHeight", 1, 200],
    ["fixedWindowHeight", -1, 960],
    ["fixedWindowHeight", 5000, 3000],
    ["transparencyLevel", 0, 0.1],
    ["transparencyLevel", 7, 1],
    ["transparencyLevel", 0.42, 0.42],
    ["maxGuideSlots", -5, 0],
    ["maxGuideSlots", 50000, 50000],
    ["displayOffsetX", -20, -20],
    ["displayOffsetY", Infinity, 0],
  ])("keeps %s within the settings page's range: %d gives %d", (key, stored, expected) => {
    expect(sanitizeSettings({ [key]: stored })?.record[key]).toBe(expected);
  });

  it("keeps a stored __proto__ member as data", () => {
    const read = sanitizeSettings(
      JSON.parse('{"__proto__": {"alwaysOnTop": true}, "language": "fr"}'),
    );
    expect(read?.record.alwaysOnTop).toBe(false);
    expect(read?.record.language).toBe("fr");
    expect(Object.getPrototypeOf(read?.record)).toBe(Object.prototype);
  });

  it("gives, for any JSON value, null or a record whose known fields have their types and ranges", () => {
    const keys = Object.keys(defaultSettings);
    const stored = fc.oneof(
      fc.jsonValue(),
      fc.dictionary(fc.constantFrom(...keys, "inAppShortcuts"), fc.jsonValue()),
      fc.record({
        inAppShortcuts: fc.dictionary(
          fc.constantFrom(...Object.keys(defaultInAppShortcuts)),
          fc.jsonValue(),
        ),
      }),
    );
    fc.assert(
      fc.property(stored, (value) => {
        const read = sanitizeSettings(value);
        if (read === null) {
          expect(typeof value !== "object" || value === null || Array.isArray(value)).toBe(true);
          return;
        }
        const record = read.record as unknown as Record<string, unknown>;
        for (const key of keys) {
          const fallback = (defaultSettings as unknown as Record<string, unknown>)[key];
          expect(typeof record[key]).toBe(typeof fallback);
        }
        for (const shortcut of Object.values(read.record.inAppShortcuts)) {
          expect(typeof shortcut).toBe("string");
        }
        const r = read.record;
        expect(r.transparencyLevel).toBeGreaterThanOrEqual(0.1);
        expect(r.transparencyLevel).toBeLessThanOrEqual(1);
        expect(r.fixedWindowWidth).toBeGreaterThanOrEqual(300);
        expect(r.fixedWindowHeight).toBeLessThanOrEqual(3000);
        expect(
          r.activeMemoryTrimIntervalMinutes === 0 || r.activeMemoryTrimIntervalMinutes >= 1,
        ).toBe(true);
        expect(r.memoryTrimDelaySeconds).toBeLessThanOrEqual(120);
        expect(Number.isFinite(r.displayOffsetX) && Number.isFinite(r.maxGuideSlots)).toBe(true);
      }),
      { numRuns: 300 },
    );
  });
});

describe("saveSettings", () => {
  it("sets the whole record, then saves", async () => {
    const record = { ...defaultSettings, transparencyLevel: 0.5, suspendEnabled: true };
    await saveSettings(record);
    expect(store.writes).toEqual([{ op: "set", key: "settings", value: record }, { op: "save" }]);
  });
});

it("reports the program version", () => {
  expect(getAppVersion()).toBe("1.0.0");
});
