import "@testing-library/jest-dom/vitest";
import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { StrictMode, useState } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createDefaultSettings, type SettingsRecord } from "../data/settings";
import { answerFrom, emitHostEvent, hostCalls, type HostHandler } from "../shared/testHost";
import { SettingsPanel } from "./SettingsPanel";

vi.mock("../shell/bridge", () => ({
  invoke: vi.fn(),
  pluginCmd: (c: string, o: string) => `plugin:${c}|${o}`,
}));

type Handler = HostHandler;

function host(handlers: Record<string, Handler> = {}) {
  const all: Record<string, Handler> = {
    update_global_shortcut: () => null,
    "plugin:autostart|enable": () => null,
    "plugin:autostart|disable": () => null,
    "plugin:window|scale_factor": () => 2,
    "plugin:window|inner_size": () => ({ width: 1080, height: 1920 }),
    "plugin:window|set_size": () => null,
    ...handlers,
  };
  answerFrom(all);
}
const calls = hostCalls;
const globalCalls = () => calls("update_global_shortcut").map((a) => a?.shortcut);

let stored: SettingsRecord[];
const latest = () => stored.at(-1);

/** The panel under a parent that keeps the record, as the root component does. */
function Harness({ initial }: { initial: SettingsRecord }) {
  const [settings, setSettings] = useState(initial);
  return (
    <SettingsPanel
      settings={settings}
      onUpdateSettings={(next) => {
        stored.push(next);
        setSettings(next);
      }}
    />
  );
}

function open(changes: Partial<SettingsRecord> = {}) {
  return render(<Harness initial={{ ...createDefaultSettings(), language: "en", ...changes }} />);
}
const flush = () => act(() => Promise.resolve());

const box = (id: string) => screen.getByTestId(`${id}-box`);
const badges = (id: string) =>
  [...within(screen.getByTestId(`${id}-display`)).queryAllByText(/.+/)]
    .filter((el) => el.classList.contains("shortcut-key-badge"))
    .map((el) => el.textContent);
const key = (id: string, code: string, k: string, mods: Record<string, boolean> = {}) =>
  fireEvent.keyDown(box(id), { code, key: k, ...mods });

beforeEach(() => {
  vi.clearAllMocks();
  stored = [];
  host();
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe("global shortcut recording", () => {
  it("suspends the global shortcut, records a new one and keeps it registered", async () => {
    open();
    expect(badges("shortcut-global")).toEqual(["Ctrl", "Shift", "Space"]);
    fireEvent.click(box("shortcut-global"));
    expect(globalCalls()).toEqual([""]);
    expect(box("shortcut-global")).toHaveAttribute("data-recording", "true");

    key("shortcut-global", "ShiftLeft", "Shift", { ctrlKey: true, shiftKey: true });
    expect(box("shortcut-global")).toHaveAttribute("data-recording", "true");
    expect(badges("shortcut-global")).toEqual(["Ctrl", "Shift"]);

    key("shortcut-global", "KeyK", "K", { ctrlKey: true, shiftKey: true });
    await flush();
    expect(globalCalls()).toEqual(["", "Control+Shift+KeyK"]);
    expect(latest()?.globalShortcut).toBe("Control+Shift+KeyK");
    expect(box("shortcut-global")).toHaveAttribute("data-recording", "false");
    expect(badges("shortcut-global")).toEqual(["Ctrl", "Shift", "K"]);
  });

  it("warns about a key without modifiers, and Escape puts the old shortcut back", async () => {
    open({ globalShortcut: "Alt+Space" });
    fireEvent.click(screen.getByTestId("shortcut-global-change"));
    key("shortcut-global", "KeyK", "k");
    expect(screen.getByTestId("shortcut-global-message")).toHaveClass("warning");
    expect(box("shortcut-global")).toHaveAttribute("data-recording", "true");
    key("shortcut-global", "Escape", "Escape");
    await flush();
    expect(box("shortcut-global")).toHaveAttribute("data-recording", "false");
    expect(globalCalls()).toEqual(["", "Alt+Space"]);
    expect(stored).toEqual([]);
  });

  it("ends on a press outside the recorder and on Cancel, re-registering each time", () => {
    open();
    fireEvent.click(box("shortcut-global"));
    fireEvent.mouseDown(document.body);
    expect(box("shortcut-global")).toHaveAttribute("data-recording", "false");
    fireEvent.click(box("shortcut-global"));
    fireEvent.click(screen.getByTestId("shortcut-global-cancel"));
    expect(globalCalls()).toEqual(["", "Control+Shift+Space", "", "Control+Shift+Space"]);
  });

  it("keeps the old shortcut when the host refuses the new one", async () => {
    const alert = vi.spyOn(window, "alert").mockImplementation(() => {});
    host({
      update_global_shortcut: ({ shortcut }) => {
        if (shortcut === "Control+F13") throw "Invalid shortcut format: UnsupportedKey";
        return null;
      },
    });
    open();
    fireEvent.click(box("shortcut-global"));
    key("shortcut-global", "F13", "F13", { ctrlKey: true });
    await flush();
    expect(alert).toHaveBeenCalledWith(
      "Failed to update shortcut: Invalid shortcut format: UnsupportedKey",
    );
    expect(globalCalls()).toEqual(["", "Control+F13", "Control+Shift+Space"]);
    expect(stored).toEqual([]);
    expect(badges("shortcut-global")).toEqual(["Ctrl", "Shift", "Space"]);
  });

  it("clears the shortcut with the clear button", async () => {
    open();
    fireEvent.click(screen.getByTestId("shortcut-global-clear"));
    await flush();
    expect(globalCalls()).toEqual([""]);
    expect(latest()?.globalShortcut).toBe("");
    expect(screen.getByTestId("shortcut-global-display")).toHaveTextContent("None (Unassigned)");
  });

  it("suspends the shortcut for a recording also after a development remount", () => {
    render(
      <StrictMode>
        <Harness initial={{ ...createDefaultSettings(), language: "en" }} />
      </StrictMode>,
    );
    fireEvent.click(box("shortcut-global"));
    expect(globalCalls()).toEqual([""]);
  });

  it("puts the shortcut back once when the page closes during a recording", () => {
    const view = open();
    fireEvent.click(box("shortcut-global"));
    view.unmount();
    expect(globalCalls()).toEqual(["", "Control+Shift+Space"]);
  });
});

describe("in-app shortcuts", () => {
  it("suspends the global shortcut while recording and stores the new one", () => {
    open();
    fireEvent.click(box("shortcut-close"));
    expect(globalCalls()).toEqual([""]);
    // Escape records in the close recorder instead of cancelling.
    key("shortcut-close", "Backspace", "Backspace");
    expect(latest()?.inAppShortcuts.close).toBe("Backspace");
    expect(globalCalls()).toEqual(["", "Control+Shift+Space"]);

    fireEvent.click(box("shortcut-close"));
    key("shortcut-close", "Escape", "Escape");
    expect(latest()?.inAppShortcuts.close).toBe("Escape");
    expect(latest()?.globalShortcut).toBe("Control+Shift+Space");
  });

  it("marks clashing rows and resets to the defaults without touching the global shortcut", () => {
    open({ globalShortcut: "Alt+Space" });
    fireEvent.click(box("shortcut-undo"));
    key("shortcut-undo", "Digit1", "1", { ctrlKey: true });
    const conflict = (id: string) => screen.getByTestId(`shortcut-row-${id}`);
    expect(conflict("undo")).toHaveAttribute("data-conflict", "true");
    expect(conflict("tabModifier")).toHaveAttribute("data-conflict", "true");
    fireEvent.change(screen.getByTestId("shortcut-tabModifier"), { target: { value: "Disabled" } });
    expect(latest()?.inAppShortcuts.tabModifier).toBe("Disabled");
    expect(conflict("undo")).toHaveAttribute("data-conflict", "false");

    fireEvent.click(screen.getByTestId("shortcut-reset"));
    expect(latest()?.inAppShortcuts).toMatchObject({
      tabModifier: "Control",
      undo: "Control+KeyZ",
    });
    expect(latest()?.globalShortcut).toBe("Alt+Space");
  });
});

describe("general and display settings", () => {
  it("stores each change at once, one field at a time", () => {
    open();
    fireEvent.click(screen.getByTestId("settings-show-on-startup"));
    expect(latest()).toMatchObject({ showWindowOnStartup: false, autostart: false });
    fireEvent.change(screen.getByTestId("settings-language"), { target: { value: "de" } });
    expect(latest()).toMatchObject({ language: "de", showWindowOnStartup: false });
    fireEvent.change(screen.getByTestId("settings-opacity"), { target: { value: "0.5" } });
    expect(latest()?.transparencyLevel).toBe(0.5);
    expect(screen.getByTestId("settings-opacity-value")).toHaveTextContent("50%");
    fireEvent.click(screen.getByTestId("settings-transparency"));
    expect(screen.queryByTestId("settings-opacity")).toBeNull();
    expect(latest()).toMatchObject({ enableTransparency: false, transparencyLevel: 0.5 });
  });

  it("stores offsets as typed, and 0 for text without digits", () => {
    open({ displayPosition: "top-right" });
    fireEvent.change(screen.getByTestId("settings-offset-x"), { target: { value: "-20" } });
    expect(latest()?.displayOffsetX).toBe(-20);
    fireEvent.change(screen.getByTestId("settings-offset-y"), { target: { value: "" } });
    expect(latest()?.displayOffsetY).toBe(0);
  });

  it.each([
    [true, "plugin:autostart|enable"],
    [false, "plugin:autostart|disable"],
  ])("switches start at login to %s through the host", async (target, cmd) => {
    open({ autostart: !target });
    fireEvent.click(screen.getByTestId("settings-autostart"));
    await flush();
    expect(calls(cmd)).toHaveLength(1);
    expect(latest()?.autostart).toBe(target);
    expect(screen.getByTestId("settings-autostart")).toHaveProperty("checked", target);
  });

  it("leaves start at login off when the host refuses", async () => {
    const alert = vi.spyOn(window, "alert").mockImplementation(() => {});
    host({
      "plugin:autostart|enable": () => {
        throw "access denied";
      },
    });
    open();
    fireEvent.click(screen.getByTestId("settings-autostart"));
    await flush();
    expect(alert).toHaveBeenCalledWith("Failed to toggle autostart: access denied");
    expect(stored).toEqual([]);
    expect(screen.getByTestId("settings-autostart")).toHaveProperty("checked", false);
  });
});

describe("window size", () => {
  it("switching to a fixed size stores the window's logical size unclamped", async () => {
    host({ "plugin:window|inner_size": () => ({ width: 500, height: 1920 }) });
    open();
    fireEvent.change(screen.getByTestId("settings-window-size"), { target: { value: "fixed" } });
    await flush();
    await flush();
    expect(latest()).toMatchObject({
      windowSize: "fixed",
      fixedWindowWidth: 250,
      fixedWindowHeight: 960,
    });
    expect(screen.getByTestId("settings-window-width")).toHaveValue(250);
  });

  it("applies typed sizes together after a pause, clamped to their limits", async () => {
    vi.useFakeTimers();
    open({ windowSize: "fixed" });
    fireEvent.change(screen.getByTestId("settings-window-width"), { target: { value: "250" } });
    act(() => vi.advanceTimersByTime(500));
    fireEvent.change(screen.getByTestId("settings-window-height"), { target: { value: "5000" } });
    act(() => vi.advanceTimersByTime(799));
    expect(stored).toEqual([]);
    act(() => vi.advanceTimersByTime(1));
    expect(stored).toHaveLength(1);
    expect(latest()).toMatchObject({ fixedWindowWidth: 300, fixedWindowHeight: 3000 });
    expect(calls("plugin:window|set_size")).toEqual([
      { label: "main", width: 300, height: 3000, logical: true },
    ]);
    expect(screen.getByTestId("settings-window-width")).toHaveValue(300);
  });

  it("applies a typed size when the page is left before the pause ends", () => {
    vi.useFakeTimers();
    const view = open({ windowSize: "fixed" });
    fireEvent.change(screen.getByTestId("settings-window-width"), { target: { value: "700" } });
    act(() => vi.advanceTimersByTime(300));
    view.unmount();
    expect(latest()).toMatchObject({ fixedWindowWidth: 700, fixedWindowHeight: 960 });
    expect(calls("plugin:window|set_size")).toHaveLength(1);
    act(() => vi.advanceTimersByTime(1000));
    expect(stored).toHaveLength(1);
  });

  it("applies at once on Enter", () => {
    open({ windowSize: "fixed" });
    const width = screen.getByTestId("settings-window-width");
    width.focus();
    fireEvent.change(width, { target: { value: "abc" } });
    fireEvent.keyDown(width, { key: "Enter" });
    expect(width).not.toHaveFocus();
    expect(latest()).toMatchObject({ fixedWindowWidth: 300, fixedWindowHeight: 960 });
  });

  it("stores a dragged size after the resizing pauses, only while the size is fixed", async () => {
    vi.useFakeTimers();
    open({ windowSize: "fixed" });
    host({ "plugin:window|inner_size": () => ({ width: 1400, height: 1600 }) });
    window.dispatchEvent(new Event("resize"));
    await act(() => vi.advanceTimersByTimeAsync(100));
    window.dispatchEvent(new Event("resize"));
    await act(() => vi.advanceTimersByTimeAsync(249));
    expect(stored).toEqual([]);
    expect(screen.getByTestId("settings-window-width")).toHaveValue(700);
    await act(() => vi.advanceTimersByTimeAsync(1));
    expect(stored).toHaveLength(1);
    expect(latest()).toMatchObject({ fixedWindowWidth: 700, fixedWindowHeight: 800 });

    fireEvent.change(screen.getByTestId("settings-window-size"), { target: { value: "previous" } });
    await act(() => vi.advanceTimersByTimeAsync(0));
    const count = stored.length;
    window.dispatchEvent(new Event("resize"));
    await act(() => vi.advanceTimersByTimeAsync(1000));
    expect(stored).toHaveLength(count);
  });
});

describe("how the global shortcut reaches the program", () => {
  it("tells the user what to do without a shortcut portal, and shows the keys a portal bound", async () => {
    host({
      "plugin:global-shortcut|status": () => ({ route: "key-grab-without-portal", trigger: "" }),
      "plugin:event|listen": () => null,
    });
    open();
    await flush();
    expect(screen.getByTestId("shortcut-no-portal")).toHaveTextContent(
      /add a keyboard shortcut .* runs the command: lmx/,
    );
    emitHostEvent("global-shortcut-status", { route: "portal", trigger: "Ctrl+Alt+K" });
    expect(screen.queryByTestId("shortcut-no-portal")).toBeNull();
    expect(screen.getByTestId("shortcut-desktop-trigger")).toHaveTextContent(
      "Keys assigned by the desktop: Ctrl+Alt+K",
    );
  });

  it("shows neither with key grabs on X11", async () => {
    host({ "plugin:global-shortcut|status": () => ({ route: "key-grab", trigger: "" }) });
    open();
    await flush();
    expect(screen.queryByTestId("shortcut-no-portal")).toBeNull();
    expect(screen.queryByTestId("shortcut-desktop-trigger")).toBeNull();
  });
});
