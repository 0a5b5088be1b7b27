// The window presence and the in-app shortcuts as the root component wires
// them, against a fake host and store.
import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { emitHostEvent, fakeHost, hostCalls } from "../shared/testHost";
import App from "../core/App";
import { createFakeStore, type FakeStore } from "../data/fakeStore";
import type { ProfileData } from "../data/profiles";
import { injectAppStore } from "../data/store";

vi.mock("../shell/bridge", () => ({
  invoke: vi.fn(),
  pluginCmd: (c: string, o: string) => `plugin:${c}|${o}`,
}));
vi.mock("../shell/menu", () => ({ popupMenu: vi.fn() }));

let store: FakeStore;

const data = (): ProfileData => ({
  profiles: [
    {
      id: "p1",
      name: "Home",
      tabs: [
        { id: "docs", name: "Docs", associatedProcess: "Notepad.exe" },
        { id: "docs2", name: "Docs 2", associatedProcess: "notepad.exe" },
        { id: "web", name: "Web" },
      ],
      items: [],
    },
    {
      id: "p2",
      name: "Work",
      tabs: [{ id: "shell", name: "Shell", associatedProcess: "xterm" }],
      items: [],
    },
  ],
  activeProfileId: "p1",
  commonTabs: [{ id: "general", name: "General" }],
  commonItems: [],
  isIdSanitized: true,
});

const settle = () => act(() => new Promise((r) => setTimeout(r, 0)));
const activeTab = () => document.querySelector(".tab-item.active")?.getAttribute("data-tab-id");
const isEditMode = () => document.querySelector(".app-container")?.classList.contains("edit-mode");
const storedSettings = () => store.data.get("settings") as Record<string, unknown>;
const key = (code: string, key: string, mods: KeyboardEventInit = {}) =>
  act(() => {
    fireEvent.keyDown(window, { code, key, ...mods });
  });

async function start(settings: Record<string, unknown> = {}) {
  store = createFakeStore({ profile_data: data(), settings: { language: "en", ...settings } });
  injectAppStore(store);
  render(<App />);
  await screen.findByTestId("main-content");
  await settle();
}

beforeEach(() => {
  vi.clearAllMocks();
  vi.spyOn(console, "log").mockImplementation(() => {});
  fakeHost({
    get_sample_image_path: () => "",
    set_always_on_top: () => null,
    update_global_shortcut: () => null,
    trim_working_set: () => null,
    get_running_applications: () => [],
    "plugin:window|hide": () => null,
  });
});
afterEach(() => {
  injectAppStore(null);
  vi.restoreAllMocks();
});

describe("always on top", () => {
  it("flips from the title bar's pin and the app icon, telling the host and storing it", async () => {
    await start();
    const pin = screen.getByTestId("titlebar-pin");
    fireEvent.click(pin);
    await settle();
    expect(hostCalls("set_always_on_top").at(-1)).toEqual({ alwaysOnTop: true });
    expect(storedSettings().alwaysOnTop).toBe(true);
    expect(pin).toHaveClass("active");
    expect(screen.getByTestId("app-icon")).toHaveClass("pinned");

    fireEvent.doubleClick(screen.getByTestId("app-icon"));
    await settle();
    expect(hostCalls("set_always_on_top").at(-1)).toEqual({ alwaysOnTop: false });
    expect(storedSettings().alwaysOnTop).toBe(false);
    expect(pin).not.toHaveClass("active");
  });

  it("keeps the new state when the host refuses", async () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    await start();
    fakeHost({ trim_working_set: () => null });
    fireEvent.click(screen.getByTestId("titlebar-pin"));
    await settle();
    expect(error).toHaveBeenCalledWith(
      "Failed to toggle always on top:",
      "Command set_always_on_top not found",
    );
    expect(screen.getByTestId("titlebar-pin")).toHaveClass("active");
    expect(storedSettings().alwaysOnTop).toBe(true);
  });
});

describe("hiding", () => {
  it("only hides on Close (Hide); the host's window-hidden leaves Edit Mode and trims", async () => {
    await start({ memoryTrimDelaySeconds: 0 });
    fireEvent.click(screen.getByTestId("edit-mode-toggle"));
    fireEvent.click(screen.getByTestId("titlebar-close"));
    await settle();
    expect(hostCalls("plugin:window|hide")).toHaveLength(1);
    expect(isEditMode()).toBe(true);
    expect(hostCalls("trim_working_set")).toHaveLength(0);

    emitHostEvent("window-hidden");
    await settle();
    expect(isEditMode()).toBe(false);
    expect(hostCalls("trim_working_set")).toHaveLength(1);
  });

  it('shows "Already running" on a second launch', async () => {
    await start();
    emitHostEvent("already-running");
    expect(screen.getByRole("status")).toHaveTextContent("Already running");
  });
});

describe("shortcut-activated", () => {
  it("opens the first tab of the program in front, ignoring case", async () => {
    await start();
    expect(activeTab()).toBe("general");
    emitHostEvent("shortcut-activated", "NOTEPAD.EXE");
    expect(activeTab()).toBe("docs");
  });

  it.each([
    ["an unknown program", "firefox"],
    ["another profile's program", "xterm"],
    ["an empty name", ""],
    ["no name", null],
  ])("leaves the tab for %s", async (_, name) => {
    await start();
    fireEvent.click(screen.getAllByTestId("sidebar-tab")[3]);
    expect(activeTab()).toBe("web");
    emitHostEvent("shortcut-activated", name);
    expect(activeTab()).toBe("web");
  });

  it("switches from the settings page and keeps Edit Mode", async () => {
    await start();
    fireEvent.click(screen.getByTestId("edit-mode-toggle"));
    fireEvent.click(screen.getByTestId("settings-tab"));
    emitHostEvent("shortcut-activated", "notepad.exe");
    expect(activeTab()).toBe("docs");
    expect(isEditMode()).toBe(true);
  });
});

describe("window-reset", () => {
  it("takes the stored always-on-top state only when the record has one", async () => {
    await start();
    store.data.set("settings", { language: "en", alwaysOnTop: true });
    emitHostEvent("window-reset");
    await settle();
    expect(screen.getByTestId("titlebar-pin")).toHaveClass("active");

    store.data.set("settings", { language: "en", displayPosition: "previous" });
    emitHostEvent("window-reset");
    await settle();
    expect(screen.getByTestId("titlebar-pin")).toHaveClass("active");
    expect(hostCalls("set_always_on_top")).toHaveLength(1);
  });
});

describe("in-app shortcuts", () => {
  it("switches tabs and profiles, flips Edit Mode and hides the window", async () => {
    await start();
    await key("Digit3", "3", { ctrlKey: true });
    expect(activeTab()).toBe("docs2");
    await key("Tab", "Tab", { ctrlKey: true });
    expect(activeTab()).toBe("web");
    await key("Digit2", "2", { ctrlKey: true, shiftKey: true });
    expect(screen.getAllByTestId("sidebar-tab").map((t) => t.dataset.tabId)).toEqual([
      "general",
      "shell",
    ]);
    await key("KeyE", "e", { ctrlKey: true });
    expect(isEditMode()).toBe(true);
    await key("Escape", "Escape");
    expect(isEditMode()).toBe(false);
    await key("KeyT", "t", { ctrlKey: true });
    await settle();
    expect(storedSettings().alwaysOnTop).toBe(true);
    await key("KeyW", "w", { ctrlKey: true });
    await settle();
    expect(hostCalls("plugin:window|hide")).toHaveLength(1);
  });

  it("prevents the web view's reload and stays quiet while the item editor is open", async () => {
    await start();
    const reload = new KeyboardEvent("keydown", { code: "F5", key: "F5", cancelable: true });
    act(() => {
      window.dispatchEvent(reload);
    });
    expect(reload.defaultPrevented).toBe(true);

    fireEvent.click(screen.getByTestId("edit-mode-toggle"));
    fireEvent.click(screen.getByTestId("add-item"));
    await screen.findByTestId("item-type");
    await settle();
    await key("Digit2", "2", { ctrlKey: true });
    await key("KeyE", "e", { ctrlKey: true });
    expect(isEditMode()).toBe(true);
    expect(activeTab()).toBe("general");
    // Escape closes the editor only; then the shortcuts work again.
    await key("Escape", "Escape");
    expect(screen.queryByTestId("item-type")).toBeNull();
    expect(isEditMode()).toBe(true);
    await key("KeyE", "e", { ctrlKey: true });
    expect(isEditMode()).toBe(false);
  });
});
