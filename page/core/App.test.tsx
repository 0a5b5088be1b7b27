import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { fakeHost, hostCalls, type HostHandler } from "../shared/testHost";
import { popupMenu, type MenuEntry } from "../shell/menu";
import App from "./App";
import { createFakeStore, type FakeStore } from "../data/fakeStore";
import type { ProfileData } from "../data/profiles";
import { injectAppStore } from "../data/store";
import { appIconCache, seedAppIcons } from "../board/appIcons";
import { settleStartup } from "./startup";

vi.mock("../shell/bridge", () => ({
  invoke: vi.fn(),
  pluginCmd: (c: string, o: string) => `plugin:${c}|${o}`,
}));
vi.mock("../shell/menu", () => ({ popupMenu: vi.fn() }));

type Handler = HostHandler;

/** A fake host: each command answers from `handlers`, others are not found. */
function host(handlers: Record<string, Handler> = {}) {
  const all: Record<string, Handler> = {
    get_sample_image_path: () => "/data/lmx_icon.png",
    set_always_on_top: () => null,
    update_global_shortcut: () => null,
    "plugin:dialog|message": () => null,
    "plugin:dialog|confirm": () => true,
    ...handlers,
  };
  fakeHost(all);
}
const calls = hostCalls;

let store: FakeStore;

const twoProfiles = (): ProfileData => ({
  profiles: [
    { id: "p1", name: "Home", tabs: [{ id: "h", name: "Apps" }], items: [] },
    { id: "p2", name: "Work", tabs: [{ id: "w", name: "Docs" }], items: [] },
  ],
  activeProfileId: "p2",
  commonTabs: [{ id: "general", name: "General", icon: "LayoutGrid" }],
  commonItems: [],
  isIdSanitized: true,
});

beforeEach(() => {
  vi.clearAllMocks();
  store = createFakeStore();
  injectAppStore(store);
  vi.mocked(popupMenu).mockReset();
  // Menus count as chosen, so no dismissed menu leaves a click-swallowing timer behind.
  vi.mocked(popupMenu).mockResolvedValue(true);
  host();
});
afterEach(() => {
  injectAppStore(null);
  vi.restoreAllMocks();
});

const title = () => screen.getByTestId("content-title").textContent;
const tabIds = () => screen.getAllByTestId("sidebar-tab").map((t) => t.getAttribute("data-tab-id"));
const activeTab = () => document.querySelector(".tab-item.active")?.getAttribute("data-tab-id");
const storedData = () => store.data.get("profile_data") as ProfileData;
const settle = () => act(() => new Promise((r) => setTimeout(r, 0)));

async function start(initial?: Record<string, unknown>) {
  if (initial) {
    store = createFakeStore(initial);
    injectAppStore(store);
  }
  render(<App />);
  expect(screen.getByTestId("loading")).toHaveTextContent("Loading...");
  await screen.findByTestId("main-content");
  await settle();
}

/** Chooses the entry with this text from the last menu shown. */
function chooseFromMenu(text: string) {
  const entries = vi.mocked(popupMenu).mock.calls.at(-1)?.[0] ?? [];
  const find = (list: MenuEntry[]): MenuEntry | undefined =>
    list
      .flatMap((e) => (e.kind === "submenu" ? [e, ...e.items] : [e]))
      .find((e) => e.kind !== "separator" && e.kind !== "submenu" && e.text === text);
  const entry = find(entries);
  if (!entry || entry.kind === "separator" || entry.kind === "submenu") {
    throw new Error(`no entry ${text}`);
  }
  act(() => entry.action?.());
}

describe("start-up", () => {
  it("opens the guide on its tab at the first launch, and returns to profile 1", async () => {
    await start();
    expect(title()).toBe("Guide");
    expect(tabIds()).toEqual(["general", "guide_tab", "guide_tab_shortcuts"]);
    expect(activeTab()).toBe("guide_tab");
    expect(calls("set_always_on_top")).toEqual([{ alwaysOnTop: false }]);
    expect(calls("update_global_shortcut")).toEqual([{ shortcut: "Control+Shift+Space" }]);
    expect(store.data.get("settings")).toBeDefined();
    expect(storedData().profiles.map((p) => p.id)).toEqual(["profile_1"]);

    fireEvent.click(screen.getByTestId("guide-return"));
    expect(title()).toBe("General");
    expect(tabIds()).toEqual(["general"]);
    expect(screen.getByTestId("profile-selector")).toHaveTextContent("Profile 1: Default");
    await settle();
    expect(storedData().activeProfileId).toBe("profile_1");
  });

  it("opens the stored profile on its first tab later, despite failing host commands", async () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    host({
      get_sample_image_path: () => {
        throw "Failed to get app data directory";
      },
      set_always_on_top: () => {
        throw "Command set_always_on_top not found";
      },
    });
    await start({
      profile_data: twoProfiles(),
      settings: { globalShortcut: "", alwaysOnTop: true, language: "en" },
    });
    expect(title()).toBe("General");
    expect(tabIds()).toEqual(["general", "w"]);
    expect(screen.getByTestId("profile-selector")).toHaveTextContent("Work");
    expect(calls("update_global_shortcut")).toEqual([]);
    expect(calls("set_always_on_top")).toEqual([{ alwaysOnTop: true }]);
    expect(warn).toHaveBeenCalledWith(
      "Failed to get sample image path:",
      "Failed to get app data directory",
    );
    expect(error).toHaveBeenCalledWith(
      "Failed to init always on top:",
      "Command set_always_on_top not found",
    );
  });

  it("shows a stored board without waiting for the guide's paths", async () => {
    let answer: (path: string) => void = () => {};
    host({ get_sample_image_path: () => new Promise((resolve) => (answer = resolve)) });
    await start({ profile_data: twoProfiles(), settings: { language: "en" } });
    expect(title()).toBe("General");
    await act(async () => answer("/data/lmx_icon.png"));
  });

  it("shows the store's error instead of loading for ever", async () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    store.failOn("get", "Permission denied");
    render(<App />);
    const alert = await screen.findByTestId("load-error");
    expect(alert).toHaveTextContent(
      'Could not read "profile_data" in store.json: Permission denied',
    );
    expect(screen.queryByText("Loading...")).toBeNull();
  });

  it("tells the user when the store file was unreadable and moved aside", async () => {
    store.recovered =
      "The file store.json could not be read; it was moved to store.json.corrupt-1.";
    await start();
    expect(calls("plugin:dialog|message")).toEqual([
      expect.objectContaining({ message: store.recovered, kind: "warning" }),
    ]);
  });
});

describe("start-up run before the first render", () => {
  it.each([
    ["the first launch", {}, "Guide", "guide_tab"],
    [
      "stored data",
      { profile_data: twoProfiles(), settings: { alwaysOnTop: true } },
      "General",
      "general",
    ],
  ])("shows the board of %s in the first render", async (_, initial, heading, tab) => {
    store = createFakeStore(initial);
    injectAppStore(store);
    render(<App startup={await settleStartup()} />);
    expect(screen.queryByTestId("loading")).toBeNull();
    expect(title()).toBe(heading);
    expect(activeTab()).toBe(tab);
    // What the start-up told the host is not told twice; its later work runs.
    await waitFor(() => expect(store.data.get("settings")).toHaveProperty("lastCheckedVersion"));
    expect(calls("set_always_on_top")).toHaveLength(1);
    expect(calls("update_global_shortcut")).toHaveLength(1);
  });

  it("shows the store's error at once", async () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    store.failOn("get", "Permission denied");
    render(<App startup={await settleStartup()} />);
    expect(screen.getByTestId("load-error")).toHaveTextContent(
      'Could not read "profile_data" in store.json: Permission denied',
    );
  });
});

describe("program icons at start-up", () => {
  const ICON = "data:image/png;base64,iVBORw0KGgo=";
  const app = (id: string, tabId: string, targetPath: string, title = id) => ({
    id,
    tabId,
    type: "app" as const,
    title,
    targetPath,
    x: 0,
    y: 0,
    w: 1,
    h: 1,
  });
  const board = (): ProfileData => ({
    ...twoProfiles(),
    commonItems: [
      app("a1", "general", "/usr/bin/tool", "Tool"),
      app("a2", "general", '"/usr/bin/tool"', "Tool again"),
      app("a3", "general", "/usr/bin/none", "No icon"),
      app("a4", "w", "/usr/bin/later", "Later"),
    ],
  });
  const iconOf = (name: string) => screen.queryByRole("img", { name })?.getAttribute("src");

  beforeEach(() => {
    appIconCache.clear();
    store = createFakeStore({ profile_data: board(), settings: { language: "en" } });
    injectAppStore(store);
  });

  it("has the first tab's icons in the board's first picture, each path asked once", async () => {
    // The host answers when the test says so, as a host looking icons up takes a moment.
    const answers: (() => void)[] = [];
    host({
      get_app_icon: ({ path }) =>
        new Promise((resolve, reject) =>
          answers.push(() =>
            path === "/usr/bin/tool" || path === "/usr/bin/later"
              ? resolve(ICON)
              : reject(`Failed to get icon for path: ${String(path)}`),
          ),
        ),
    });
    render(<App />);
    const asked = () => calls("get_app_icon").map((c) => c.path);
    await waitFor(() => expect(asked()).toHaveLength(2));
    // Only the shown tab's paths, each once.
    expect(asked().sort()).toEqual(["/usr/bin/none", "/usr/bin/tool"]);
    await settle();
    expect(screen.queryByTestId("main-content")).toBeNull();
    await act(async () => answers.splice(0).forEach((answer) => answer()));
    await screen.findByTestId("main-content");
    expect(iconOf("Tool")).toBe(ICON);
    expect(iconOf("Tool again")).toBe(ICON);
    expect(iconOf("No icon")).toBeUndefined();
    await settle();
    expect(asked().filter((p) => p === "/usr/bin/tool")).toHaveLength(1);
  });

  it("takes the icons that came with the page without asking for them", async () => {
    seedAppIcons(new Map([["/usr/bin/tool", ICON]]));
    host({ get_app_icon: ({ path }) => Promise.reject(`no icon for ${String(path)}`) });
    render(<App />);
    await screen.findByTestId("main-content");
    expect(iconOf("Tool")).toBe(ICON);
    expect(iconOf("Tool again")).toBe(ICON);
    await settle();
    // Only the path without an icon is asked for (again by its card, as a failed answer is not kept).
    expect(new Set(calls("get_app_icon").map((c) => c.path))).toEqual(new Set(["/usr/bin/none"]));
  });

  it("shows the board without icons when the host does not answer, and the cards take them later", async () => {
    let answer: (src: string) => void = () => {};
    const late = new Promise<string>((resolve) => (answer = resolve));
    host({ get_app_icon: () => late });
    render(<App />);
    await screen.findByTestId("main-content", undefined, { timeout: 5000 });
    expect(iconOf("Tool")).toBeUndefined();
    await act(async () => answer(ICON));
    expect(iconOf("Tool")).toBe(ICON);
  });
});

describe("start-up's later work", () => {
  it("notes the version at start without touching the stored settings", async () => {
    const stored = { language: "en", checkForUpdates: false, globalShortcut: "Alt+KeyK" };
    await start({ profile_data: twoProfiles(), settings: stored });
    await waitFor(() => expect(store.data.get("settings")).toHaveProperty("lastCheckedVersion"));
    expect(store.data.get("settings")).toMatchObject(stored);
    expect(calls("get_update_document_url")).toEqual([]);
  });
});

describe("start-up with data of the wrong type", () => {
  // Each of these once gave a black window at every start.
  it("shows the board and the settings page when settings fields have the wrong type", async () => {
    vi.spyOn(console, "warn").mockImplementation(() => {});
    await start({
      profile_data: twoProfiles(),
      settings: {
        globalShortcut: 5,
        inAppShortcuts: { close: 7, undo: "Control+KeyZ" },
        language: "en",
        activeMemoryTrimIntervalMinutes: 0.00001,
      },
    });
    expect(calls("update_global_shortcut")).toEqual([{ shortcut: "Control+Shift+Space" }]);
    // The stored record is kept aside, and the user told once where.
    const kept = [...store.data.keys()].find((k) => k.startsWith("settings.unreadable-"));
    expect(store.data.get(kept as string)).toMatchObject({ globalShortcut: 5 });
    expect(calls("plugin:dialog|message")).toEqual([
      expect.objectContaining({
        kind: "warning",
        message:
          "Some settings in store.json could not be read (globalShortcut, inAppShortcuts.close); " +
          "their defaults are used. The settings as they were stored are kept in store.json " +
          `under "${kept}".`,
      }),
    ]);
    fireEvent.contextMenu(screen.getByTestId("sidebar"));
    await settle();
    chooseFromMenu("Settings...");
    expect(title()).toBe("Settings");
    expect(screen.getByTestId("settings-panel")).toBeInTheDocument();
    expect(screen.queryByTestId("part-error")).toBeNull();
  });

  it("shows what can be read of the board and tells where the rest is kept", async () => {
    vi.spyOn(console, "warn").mockImplementation(() => {});
    const data = twoProfiles();
    const broken = {
      ...data,
      profiles: [
        null,
        {
          ...data.profiles[1],
          name: { text: "Work" },
          tabs: [null, { id: 4, name: "x" }, ...data.profiles[1].tabs],
          items: [null, { id: 1, tabId: "w", type: "text" }],
        },
      ],
    };
    await start({ profile_data: broken });
    expect(tabIds()).toEqual(["general", "w"]);
    const [notice] = calls("plugin:dialog|message");
    const key = /under "(profile_data\.unreadable-\d+)"/.exec(String(notice?.message))?.[1];
    expect(key).toBeDefined();
    expect(store.data.get(key as string)).toEqual(broken);
  });

  it("keeps board data of the wrong shape aside instead of replacing it silently", async () => {
    vi.spyOn(console, "warn").mockImplementation(() => {});
    const broken = { profiles: { p1: twoProfiles().profiles[0] } };
    await start({ profile_data: broken });
    expect(screen.getByTestId("main-content")).toBeInTheDocument();
    const [notice] = calls("plugin:dialog|message");
    expect(notice).toEqual(expect.objectContaining({ kind: "warning" }));
    const key = /under "(profile_data\.unreadable-\d+)"/.exec(String(notice?.message))?.[1];
    expect(store.data.get(key as string)).toEqual(broken);
  });
});

describe("guide events", () => {
  it("opens the guide from the settings page and returns to the profile it came from", async () => {
    await start({ profile_data: twoProfiles(), settings: { language: "en" } });
    fireEvent.click(screen.getByTestId("edit-mode-toggle"));
    act(() => {
      window.dispatchEvent(new Event("open-guide"));
    });
    await settle();
    expect(title()).toBe("Guide");
    expect(document.querySelector(".app-container")).not.toHaveClass("edit-mode");
    expect(screen.queryByTestId("profile-selector")).toBeNull();
    fireEvent.click(screen.getByTestId("guide-return"));
    expect(screen.getByTestId("profile-selector")).toHaveTextContent("Work");
  });
});

describe("profile selector", () => {
  const open = () => fireEvent.click(screen.getByTestId("profile-selector"));
  const rows = () =>
    screen.getAllByTestId("profile-row").map((r) => r.getAttribute("data-profile-id"));

  it("switches, adds and renames profiles", async () => {
    await start({ profile_data: twoProfiles() });
    open();
    expect(screen.getByTestId("profile-dropdown")).toHaveTextContent("Profiles (2/5)");
    fireEvent.click(screen.getAllByTestId("profile-row")[0]);
    expect(screen.getByTestId("profile-selector")).toHaveTextContent("Home");
    expect(screen.queryByTestId("profile-dropdown")).toBeNull();

    const prompt = vi.spyOn(window, "prompt").mockReturnValue("  Games ");
    open();
    fireEvent.click(screen.getByTestId("profile-add"));
    expect(prompt).toHaveBeenCalledWith("New profile name", "Profile 3");
    expect(screen.getByTestId("profile-selector")).toHaveTextContent("Games");

    open();
    fireEvent.click(within(screen.getAllByTestId("profile-row")[2]).getByTestId("profile-rename"));
    const input = screen.getByTestId("profile-rename-input");
    fireEvent.change(input, { target: { value: "  " } });
    fireEvent.submit(input);
    expect(screen.getAllByTestId("profile-row")[2]).toHaveTextContent("Games");
    fireEvent.click(within(screen.getAllByTestId("profile-row")[2]).getByTestId("profile-rename"));
    fireEvent.change(screen.getByTestId("profile-rename-input"), { target: { value: " Play " } });
    fireEvent.submit(screen.getByTestId("profile-rename-input"));
    expect(screen.getByTestId("profile-dropdown")).toBeInTheDocument();
    expect(screen.getByTestId("profile-selector")).toHaveTextContent("Play");
    await settle();
    expect(storedData().profiles.map((p) => p.name)).toEqual(["Home", "Work", "Play"]);

    // A click elsewhere closes the list.
    fireEvent.click(document.body);
    expect(screen.queryByTestId("profile-dropdown")).toBeNull();
  });

  it("adds nothing for a cancelled or blank name, and offers no sixth profile", async () => {
    await start({ profile_data: twoProfiles() });
    const prompt = vi.spyOn(window, "prompt").mockReturnValueOnce(null).mockReturnValueOnce(" ");
    open();
    fireEvent.click(screen.getByTestId("profile-add"));
    fireEvent.click(screen.getByTestId("profile-add"));
    expect(rows()).toEqual(["p1", "p2"]);

    prompt.mockReturnValue("More");
    for (let n = 0; n < 3; n++) {
      if (!screen.queryByTestId("profile-dropdown")) open();
      fireEvent.click(screen.getByTestId("profile-add"));
    }
    open();
    expect(screen.getByTestId("profile-dropdown")).toHaveTextContent("Profiles (5/5)");
    expect(screen.queryByTestId("profile-add")).toBeNull();
  });

  it("deletes a profile only when the user confirms, and never the last", async () => {
    let answer = false;
    host({ "plugin:dialog|confirm": () => answer });
    await start({ profile_data: twoProfiles() });
    open();
    fireEvent.click(within(screen.getAllByTestId("profile-row")[1]).getByTestId("profile-delete"));
    await settle();
    expect(calls("plugin:dialog|confirm")).toEqual([
      expect.objectContaining({ message: 'Delete profile "Work"?' }),
    ]);
    expect(rows()).toEqual(["p1", "p2"]);

    answer = true;
    fireEvent.click(within(screen.getAllByTestId("profile-row")[1]).getByTestId("profile-delete"));
    await settle();
    expect(rows()).toEqual(["p1"]);
    expect(screen.getByTestId("profile-selector")).toHaveTextContent("Home");
    expect(screen.queryByTestId("profile-delete")).toBeNull();
    expect(storedData().profiles.map((p) => p.id)).toEqual(["p1"]);
  });
});

describe("sidebar and menus", () => {
  it("selects tabs, and leaving Edit Mode on the settings page opens the first tab", async () => {
    await start({ profile_data: twoProfiles() });
    fireEvent.click(screen.getAllByTestId("sidebar-tab")[1]);
    expect(title()).toBe("Docs");
    expect(screen.queryByTestId("profile-selector")).toBeNull();
    expect(screen.queryByTestId("add-tab")).toBeNull();

    fireEvent.click(screen.getByTestId("edit-mode-toggle"));
    expect(screen.getByTestId("add-tab")).toBeInTheDocument();
    expect(screen.getByTestId("undo")).toBeDisabled();
    fireEvent.click(screen.getByTestId("settings-tab"));
    expect(title()).toBe("Settings");
    expect(screen.getByText("v1.0.0")).toBeInTheDocument();
    fireEvent.click(screen.getByTestId("edit-mode-toggle"));
    expect(title()).toBe("General");
  });

  it("opens the tab menu on a tab, with or without Control", async () => {
    await start({ profile_data: twoProfiles() });
    fireEvent.contextMenu(screen.getAllByTestId("sidebar-tab")[1], { ctrlKey: true });
    await settle();
    expect(vi.mocked(popupMenu)).toHaveBeenCalledTimes(1);
    chooseFromMenu("Current Profile (Work)");
    await settle();
    expect(tabIds()).toEqual(["general", "w", expect.stringMatching(/^tab_\d+_\d+$/)]);
    expect(title()).toBe("Docs (Copy)");
    expect(screen.getByText("Tab Duplicated")).toBeInTheDocument();
  });

  it("opens the board's menu on a right-click unless Control is held", async () => {
    await start({ profile_data: twoProfiles() });
    fireEvent.contextMenu(screen.getByTestId("board"), { ctrlKey: true });
    expect(vi.mocked(popupMenu)).not.toHaveBeenCalled();
    fireEvent.contextMenu(screen.getByTestId("board"));
    await settle();
    chooseFromMenu("   Home (Ctrl+Shift+1)");
    expect(screen.getByTestId("profile-selector")).toHaveTextContent("Home");
    fireEvent.contextMenu(screen.getByTestId("board"));
    await settle();
    chooseFromMenu("Enter Edit Mode");
    expect(document.querySelector(".app-container")).toHaveClass("edit-mode");
  });

  it("flips the advanced settings from the settings page's header", async () => {
    await start({ profile_data: twoProfiles() });
    fireEvent.contextMenu(screen.getByTestId("sidebar"));
    await settle();
    chooseFromMenu("Settings...");
    expect(title()).toBe("Settings");
    fireEvent.contextMenu(screen.getByTestId("content-title"));
    await settle();
    chooseFromMenu("ShowAdvancedSettings: false");
    await waitFor(() =>
      expect(store.data.get("settings")).toMatchObject({ showAdvancedSettings: true }),
    );
  });

  it("stores a change on the settings page at once", async () => {
    await start({ profile_data: twoProfiles(), settings: { language: "en" } });
    fireEvent.contextMenu(screen.getByTestId("sidebar"));
    await settle();
    chooseFromMenu("Settings...");
    fireEvent.click(screen.getByTestId("settings-show-on-startup"));
    await waitFor(() =>
      expect(store.data.get("settings")).toMatchObject({ showWindowOnStartup: false }),
    );
    expect(calls("set_always_on_top")).toHaveLength(1);
  });
});

describe("start at login", () => {
  it.each([
    ["switched off in the desktop's settings", false, false],
    ["still on", true, true],
  ])("reads as the login entry says when it is %s", async (_, entryOn, shown) => {
    host({ "plugin:autostart|is_enabled": () => entryOn });
    await start({ profile_data: twoProfiles(), settings: { language: "en", autostart: true } });
    fireEvent.contextMenu(screen.getByTestId("sidebar"));
    await settle();
    chooseFromMenu("Settings...");
    expect(screen.getByTestId<HTMLInputElement>("settings-autostart").checked).toBe(shown);
  });

  it("does not ask for the entry while start at login is off", async () => {
    await start({ profile_data: twoProfiles(), settings: { language: "en", autostart: false } });
    expect(calls("plugin:autostart|is_enabled")).toHaveLength(0);
  });
});

describe("saves that fail", () => {
  const subjects = () =>
    screen.queryAllByTestId("save-failure-subject").map((li) => li.getAttribute("data-subject"));

  it("tells what was not saved and why until the store takes it, then stores it", async () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    await start({ profile_data: twoProfiles(), settings: { language: "en" } });
    store.failOn("save", "Could not write store.json: No space left on device");
    fireEvent.click(screen.getByTestId("titlebar-pin"));
    const notice = await screen.findByTestId("save-failure");
    expect(notice).toHaveTextContent("Not saved");
    expect(notice).toHaveTextContent("Changes to the settings");
    expect(screen.getByTestId("save-failure-error")).toHaveTextContent(
      "Could not write store.json: No space left on device",
    );

    // A change of the board waits with it.
    vi.spyOn(window, "prompt").mockReturnValue("Games");
    fireEvent.click(screen.getByTestId("profile-selector"));
    fireEvent.click(screen.getByTestId("profile-add"));
    await waitFor(() => expect(subjects()).toEqual(["settings", "board"]));
    const saved = store.writes.filter((w) => w.op === "save").length;

    store.failOn("save", null);
    fireEvent.click(within(notice).getByRole("button", { name: "Try Again" }));
    await waitFor(() => expect(screen.queryByTestId("save-failure")).toBeNull());
    expect(store.writes.filter((w) => w.op === "save").length).toBeGreaterThan(saved);
    expect(store.data.get("settings")).toMatchObject({ alwaysOnTop: true });
    expect(storedData().profiles.map((p) => p.name)).toEqual(["Home", "Work", "Games"]);
  });

  // A board saved by this version says its ids are unique: the next start
  // writes nothing. One that must be written (older data, repaired settings)
  // is shown all the same when the store cannot write, with the notice, and
  // written once it can.
  it.each([
    ["before the first render", true],
    ["by the root component", false],
  ])(
    "shows the stored board %s when what the start repaired cannot be written",
    async (_, early) => {
      vi.spyOn(console, "error").mockImplementation(() => {});
      const { isIdSanitized, ...older } = twoProfiles();
      void isIdSanitized;
      store = createFakeStore({ profile_data: older, settings: { language: 7 } });
      vi.spyOn(console, "warn").mockImplementation(() => {});
      store.failOn("save", "Could not write store.json: Read-only file system");
      injectAppStore(store);
      if (early) render(<App startup={await settleStartup()} />);
      else await start();
      expect(await screen.findByTestId("main-content")).toBeInTheDocument();
      expect(title()).toBe("General");
      await waitFor(() => expect(subjects().sort()).toEqual(["board", "settings"]));
      expect(screen.getByTestId("save-failure-error")).toHaveTextContent("Read-only file system");

      store.failOn("save", null);
      fireEvent.click(screen.getByRole("button", { name: "Try Again" }));
      await waitFor(() => expect(screen.queryByTestId("save-failure")).toBeNull());
      expect(storedData()).toMatchObject({ activeProfileId: "p2", isIdSanitized: true });
      expect(store.data.get("settings")).toMatchObject({ language: expect.any(String) });

      // A change saves the record as it was read: it says its ids are unique.
      fireEvent.click(screen.getByTestId("titlebar-pin"));
      await waitFor(() => expect(store.data.get("settings")).toMatchObject({ alwaysOnTop: true }));
      vi.spyOn(window, "prompt").mockReturnValue("Games");
      fireEvent.click(screen.getByTestId("profile-selector"));
      fireEvent.click(screen.getByTestId("profile-add"));
      await waitFor(() => expect(storedData().profiles).toHaveLength(3));
      expect(storedData().isIdSanitized).toBe(true);
    },
  );
});

describe("interface language", () => {
  const openSettings = async () => {
    fireEvent.contextMenu(screen.getByTestId("sidebar"));
    await settle();
    chooseFromMenu("Settings...");
  };

  it("shows the stored language from the first picture and switches without English between", async () => {
    await start({ profile_data: twoProfiles(), settings: { language: "es" } });
    await openSettings();
    expect(screen.getByText("Idioma")).toBeInTheDocument();

    fireEvent.change(screen.getByTestId("settings-language"), { target: { value: "fr" } });
    expect(screen.queryByText("Language")).not.toBeInTheDocument();
    expect(await screen.findByText("Langue")).toBeInTheDocument();
    expect(screen.getByTestId("settings-language")).toHaveValue("fr");
    await waitFor(() => expect(store.data.get("settings")).toMatchObject({ language: "fr" }));
  });
});

describe("dialogs", () => {
  it("lets Escape close only the colour picker on top, not Edit Mode", async () => {
    // The test document draws nothing; the picker does without its canvas.
    vi.spyOn(HTMLCanvasElement.prototype, "getContext").mockReturnValue(null);
    const data = twoProfiles();
    data.commonItems = [
      {
        id: "c",
        tabId: "general",
        type: "color",
        title: "",
        colorValue: "#112233",
        x: 0,
        y: 0,
        w: 1,
        h: 1,
      },
    ];
    await start({ profile_data: data, settings: { language: "en" } });
    fireEvent.click(screen.getAllByTestId("sidebar-tab")[0]);
    fireEvent.click(screen.getByTestId("edit-mode-toggle"));
    await screen.findByTestId("edit-grid");
    fireEvent.contextMenu(document.querySelector('[data-item-id="c"]') as Element);
    await settle();
    chooseFromMenu("Pick Color...");
    await screen.findByLabelText("HEX");
    await settle();

    fireEvent.keyDown(window, { key: "Escape", code: "Escape" });
    await settle();
    expect(screen.queryByLabelText("HEX")).toBeNull();
    expect(document.querySelector(".app-container")).toHaveClass("edit-mode");

    // With the picker gone, the same key leaves Edit Mode.
    fireEvent.keyDown(window, { key: "Escape", code: "Escape" });
    expect(document.querySelector(".app-container")).not.toHaveClass("edit-mode");
  });
});
