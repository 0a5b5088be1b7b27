import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { createFakeStore, type FakeStore } from "./fakeStore";
import {
  defaultInAppShortcuts,
  defaultSettings,
  getAppVersion,
  loadSettings,
  saveSettings,
} from "./settings";
import { injectAppStore, StoreError } from "./store";

let store: FakeStore;
const useStore = (initial: Record<string, unknown> = {}) => {
  store = createFakeStore(initial);
  injectAppStore(store);
};

beforeEach(() => useStore());
afterEach(() => injectAppStore(null));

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
    ["false", false],
    ["0", 0],
    ["the empty string", ""],
    ["a string", "settings"],
    ["a number", 42],
    ["true", true],
    ["a list", [{ alwaysOnTop: true }]],
  ])("writes and returns the defaults when the stored value is %s", async (_, stored) => {
    useStore(stored === undefined ? {} : { settings: stored });
    const loaded = await loadSettings();
    expect(loaded).toEqual(defaultSettings);
    expect(store.writes).toEqual([
      { op: "set", key: "settings", value: defaultSettings },
      { op: "save" },
    ]);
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
    "uses the default shortcuts when the stored inAppShortcuts is %j",
    async (shortcuts) => {
      useStore({ settings: { inAppShortcuts: shortcuts, autostart: true } });
      const loaded = await loadSettings();
      expect(loaded.inAppShortcuts).toEqual(defaultInAppShortcuts);
      expect(loaded.autostart).toBe(true);
      expect(store.writes).toEqual([]);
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

    useStore();
    store.failOn("save", "The store file /x/store.json is unreadable and was kept");
    await expect(loadSettings()).rejects.toMatchObject({ operation: "save" });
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
