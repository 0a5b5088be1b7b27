import { describe, expect, it, vi } from "vitest";
import {
  handleInAppKey,
  matchesModifier,
  matchesShortcut,
  type InAppKeyEvent,
  type InAppShortcutContext,
} from "./inAppShortcuts";
import type { Profile, Tab } from "../data/profiles";
import { defaultInAppShortcuts, type InAppShortcuts } from "../data/settings";

type Mods = Partial<Pick<InAppKeyEvent, "ctrlKey" | "altKey" | "shiftKey" | "metaKey">>;

/** A key press: `code` with the `key` it produces and the held modifiers. */
function press(code: string, key: string, mods: Mods = {}, extra: Partial<InAppKeyEvent> = {}) {
  return {
    code,
    key,
    ctrlKey: false,
    altKey: false,
    shiftKey: false,
    metaKey: false,
    target: null,
    ...mods,
    ...extra,
  } as InAppKeyEvent;
}
const ctrl = { ctrlKey: true };
const ctrlShift = { ctrlKey: true, shiftKey: true };

describe("matchesShortcut", () => {
  it.each([
    // Every default binding with the press it stands for.
    ["Control+Tab", press("Tab", "Tab", ctrl), true],
    ["Control+Shift+Tab", press("Tab", "Tab", ctrlShift), true],
    ["Control+KeyE", press("KeyE", "e", ctrl), true],
    ["Control+KeyT", press("KeyT", "t", ctrl), true],
    ["Control+KeyW", press("KeyW", "w", ctrl), true],
    ["Control+KeyR", press("KeyR", "r", ctrl), true],
    ["Control+KeyV", press("KeyV", "v", ctrl), true],
    ["Control+KeyZ", press("KeyZ", "z", ctrl), true],
    ["Control+KeyY", press("KeyY", "y", ctrl), true],
    ["Delete", press("Delete", "Delete"), true],
    ["Escape", press("Escape", "Escape"), true],
    // Modifiers must match exactly.
    ["Control+Tab", press("Tab", "Tab", ctrlShift), false],
    ["Control+Shift+Tab", press("Tab", "Tab", ctrl), false],
    ["Control+KeyE", press("KeyE", "e"), false],
    ["Control+KeyE", press("KeyE", "e", { ctrlKey: true, altKey: true }), false],
    ["Delete", press("Delete", "Delete", { metaKey: true }), false],
    ["Super+KeyE", press("KeyE", "e", { metaKey: true }), true],
    ["Meta+KeyE", press("KeyE", "e", { metaKey: true }), true],
    ["Ctrl + Option + KeyE", press("KeyE", "e", { ctrlKey: true, altKey: true }), true],
    // Another layout: the produced letter counts too.
    ["Control+KeyZ", press("KeyY", "z", ctrl), true],
    ["Control+KeyZ", press("KeyZ", "Z", ctrlShift), false],
    ["Control+Shift+KeyZ", press("KeyW", "Z", ctrlShift), true],
    ["Enter", press("NumpadEnter", "Enter"), true],
    ["Space", press("Unidentified", " "), true],
    ["Digit1", press("Numpad1", "1"), true],
    ["Digit1", press("Digit2", "2"), false],
    ["F5", press("F5", "F5"), true],
    ["F24", press("Unidentified", "F24"), true],
    ["Backspace", press("Backspace", "Backspace"), true],
    ["Minus", press("Unidentified", "minus"), true],
    ["BracketLeft", press("BracketLeft", "["), true],
    // Unbound.
    ["", press("Escape", "Escape"), false],
    ["   ", press("Space", " "), false],
    [undefined, press("Escape", "Escape"), false],
  ])("%j against %j is %s", (shortcut, event, expected) => {
    expect(matchesShortcut(event, shortcut)).toBe(expected);
  });
});

describe("matchesModifier", () => {
  const held = {
    none: {},
    C: ctrl,
    M: { metaKey: true },
    CS: ctrlShift,
    CA: { ctrlKey: true, altKey: true },
    A: { altKey: true },
    AS: { altKey: true, shiftKey: true },
    S: { shiftKey: true },
    CSA: { ctrlKey: true, shiftKey: true, altKey: true },
  };
  const table: [string | undefined, (keyof typeof held)[]][] = [
    ["Control", ["C", "M"]],
    ["Control+Shift", ["CS"]],
    ["Control+Alt", ["CA"]],
    ["Alt", ["A"]],
    ["Alt+Shift", ["AS"]],
    ["Shift", ["S"]],
    ["None", ["none"]],
    ["Disabled", []],
    ["Super", []],
    // Absent: the default given by the caller.
    [undefined, ["CS"]],
  ];
  it.each(table)("%s matches exactly %j", (setting, matching) => {
    for (const [name, mods] of Object.entries(held)) {
      const result = matchesModifier(press("Digit1", "1", mods), setting, "Control+Shift");
      expect([name, result]).toEqual([name, matching.includes(name as keyof typeof held)]);
    }
  });
});

const tab = (id: string): Tab => ({ id, name: id.toUpperCase() });
const profile = (id: string, extra: Partial<Profile> = {}): Profile => ({
  id,
  name: id,
  tabs: [],
  items: [],
  ...extra,
});

function context(overrides: Partial<InAppShortcutContext> = {}): InAppShortcutContext {
  return {
    settings: { inAppShortcuts: { ...defaultInAppShortcuts } },
    isEditMode: false,
    setIsEditMode: vi.fn(),
    activeTabId: "general",
    setActiveTabId: vi.fn(),
    tabs: ["general", "b", "c"].map(tab),
    profiles: [profile("p1"), profile("p2"), profile("p3")],
    isBlockingDialogOpen: false,
    fullscreenImage: null,
    setFullscreenImage: vi.fn(),
    hoveredWidgetIdRef: { current: null },
    handleUndo: vi.fn(),
    handleRedo: vi.fn(),
    handleDeleteItem: vi.fn(() => true),
    handlePasteClipboard: vi.fn(),
    handleSwitchProfile: vi.fn(),
    handleToggleAlwaysOnTop: vi.fn(),
    hideWindow: vi.fn(),
    reloadApp: vi.fn(),
    showHud: vi.fn(),
    ...overrides,
  };
}
const withShortcuts = (shortcuts: Partial<InAppShortcuts>) => ({ inAppShortcuts: shortcuts });
const digit = (n: number, mods: Mods = {}, extra: Partial<InAppKeyEvent> = {}) =>
  press(`Digit${n}`, String(n), mods, extra);

function inputTarget(type = "text"): HTMLElement {
  const input = document.createElement("input");
  input.type = type;
  return input;
}

describe("tab and profile numbers", () => {
  it.each([
    ["Control+Shift+3 opens the third user profile", digit(3, ctrlShift), "profile", "p3"],
    ["Control+Shift+Numpad2 opens the second", press("Numpad2", "2", ctrlShift), "profile", "p2"],
    ["Control+2 opens the second tab", digit(2, ctrl), "tab", "b"],
    ["the system key counts as Control", digit(3, { metaKey: true }), "tab", "c"],
    ["Control+Numpad1 opens the first tab", press("Numpad1", "1", ctrl), "tab", "general"],
  ])("%s", (_, event, kind, id) => {
    const ctx = context();
    expect(handleInAppKey(event, ctx)).toBe(true);
    if (kind === "profile") expect(ctx.handleSwitchProfile).toHaveBeenCalledWith(id);
    else expect(ctx.setActiveTabId).toHaveBeenCalledWith(id);
  });

  it("uses up a digit without a profile or tab at that place", () => {
    const ctx = context();
    expect(handleInAppKey(digit(5, ctrlShift), ctx)).toBe(true);
    expect(handleInAppKey(digit(7, ctrlShift), ctx)).toBe(false);
    expect(handleInAppKey(digit(9, ctrl), ctx)).toBe(true);
    expect(handleInAppKey(digit(0, ctrl), ctx)).toBe(true);
    expect(ctx.handleSwitchProfile).not.toHaveBeenCalled();
    expect(ctx.setActiveTabId).not.toHaveBeenCalled();
  });

  it("opens the tenth tab with 0", () => {
    const ctx = context({ tabs: Array.from({ length: 10 }, (_, i) => tab(`t${i + 1}`)) });
    handleInAppKey(digit(0, ctrl), ctx);
    expect(ctx.setActiveTabId).toHaveBeenCalledWith("t10");
  });

  it("does not count system profiles", () => {
    const ctx = context({
      profiles: [profile("system_guide", { isSystem: true }), profile("p1"), profile("p2")],
    });
    handleInAppKey(digit(2, ctrlShift), ctx);
    expect(ctx.handleSwitchProfile).toHaveBeenCalledWith("p2");
  });

  it("splits the digits when both modifiers are the same", () => {
    const ctx = context({
      settings: withShortcuts({ tabModifier: "Alt", profileModifier: "Alt" }),
      tabs: Array.from({ length: 10 }, (_, i) => tab(`t${i + 1}`)),
    });
    for (const n of [1, 5, 6, 9, 0]) handleInAppKey(digit(n, { altKey: true }), ctx);
    expect(vi.mocked(ctx.handleSwitchProfile).mock.calls).toEqual([["p1"]]);
    expect(vi.mocked(ctx.setActiveTabId).mock.calls).toEqual([["t6"], ["t9"], ["t10"]]);
  });

  it('switches by a bare digit with "None", except while typing', () => {
    const ctx = context({ settings: withShortcuts({ tabModifier: "None" }) });
    expect(handleInAppKey(digit(2), ctx)).toBe(true);
    expect(handleInAppKey(digit(3, {}, { target: inputTarget() }), ctx)).toBe(false);
    expect(handleInAppKey(digit(3, {}, { target: inputTarget("checkbox") }), ctx)).toBe(true);
    expect(vi.mocked(ctx.setActiveTabId).mock.calls).toEqual([["b"], ["c"]]);
    // Other modifiers work while typing.
    const typing = context();
    expect(handleInAppKey(digit(2, ctrl, { target: inputTarget() }), typing)).toBe(true);
  });

  it('never switches with "Disabled"; a missing or empty modifier takes its default', () => {
    const disabled = context({
      settings: withShortcuts({ tabModifier: "Disabled", profileModifier: "Disabled" }),
    });
    expect(handleInAppKey(digit(1, ctrl), disabled)).toBe(false);
    expect(handleInAppKey(digit(1, ctrlShift), disabled)).toBe(false);
    const missing = context({ settings: withShortcuts({ tabModifier: "" }) });
    expect(handleInAppKey(digit(2, ctrl), missing)).toBe(true);
    expect(handleInAppKey(digit(2, ctrlShift), missing)).toBe(true);
    expect(missing.setActiveTabId).toHaveBeenCalledWith("b");
    expect(missing.handleSwitchProfile).toHaveBeenCalledWith("p2");
  });
});

describe("next and previous tab", () => {
  it.each([
    ["general", press("Tab", "Tab", ctrl), "b"],
    ["c", press("Tab", "Tab", ctrl), "general"],
    ["__settings__", press("Tab", "Tab", ctrl), "general"],
    ["b", press("Tab", "Tab", ctrlShift), "general"],
    ["general", press("Tab", "Tab", ctrlShift), "c"],
    ["__settings__", press("Tab", "Tab", ctrlShift), "c"],
  ])("from %s, %j opens %s", (active, event, expected) => {
    const ctx = context({ activeTabId: active });
    expect(handleInAppKey(event, ctx)).toBe(true);
    expect(vi.mocked(ctx.setActiveTabId).mock.calls).toEqual([[expected]]);
  });

  it("does nothing without tabs", () => {
    const ctx = context({ tabs: [] });
    expect(handleInAppKey(press("Tab", "Tab", ctrl), ctx)).toBe(false);
  });
});

describe("close", () => {
  it("closes the full-screen image first, then the settings page, then Edit Mode", () => {
    const escape = press("Escape", "Escape");
    const image = context({ fullscreenImage: "/a.png", activeTabId: "__settings__" });
    expect(handleInAppKey(escape, image)).toBe(true);
    expect(image.setFullscreenImage).toHaveBeenCalledWith(null);
    expect(image.setActiveTabId).not.toHaveBeenCalled();

    const settingsPage = context({ activeTabId: "__settings__", isEditMode: true });
    expect(handleInAppKey(escape, settingsPage)).toBe(true);
    expect(settingsPage.setActiveTabId).toHaveBeenCalledWith("general");
    expect(settingsPage.setIsEditMode).not.toHaveBeenCalled();

    const noTabs = context({ activeTabId: "__settings__", tabs: [] });
    handleInAppKey(escape, noTabs);
    expect(noTabs.setActiveTabId).toHaveBeenCalledWith("general");

    const editing = context({ isEditMode: true });
    expect(handleInAppKey(escape, editing)).toBe(true);
    expect(editing.setIsEditMode).toHaveBeenCalledWith(false);

    const idle = context();
    expect(handleInAppKey(escape, idle)).toBe(false);
  });

  it("goes on with the other shortcuts when there is nothing to close", () => {
    // Close shares its key with a later shortcut.
    const ctx = context({
      settings: withShortcuts({ close: "Control+KeyT", toggleAlwaysOnTop: "Control+KeyT" }),
    });
    expect(handleInAppKey(press("KeyT", "t", ctrl), ctx)).toBe(true);
    expect(ctx.handleToggleAlwaysOnTop).toHaveBeenCalled();
  });
});

describe("blocked presses", () => {
  it.each([
    ["a composition", press("KeyE", "e", ctrl, { isComposing: true })],
    ["the composition key code", press("KeyE", "Process", ctrl, { keyCode: 229 })],
  ])("ignores %s", (_, event) => {
    const ctx = context();
    expect(handleInAppKey(event, ctx)).toBe(false);
    expect(ctx.setIsEditMode).not.toHaveBeenCalled();
  });

  it("ignores every key while an editor or import dialog is open", () => {
    const ctx = context({ isBlockingDialogOpen: true, isEditMode: true });
    for (const event of [press("Escape", "Escape"), digit(2, ctrl), press("KeyZ", "z", ctrl)]) {
      expect(handleInAppKey(event, ctx)).toBe(false);
    }
    expect(ctx.setIsEditMode).not.toHaveBeenCalled();
    expect(ctx.setActiveTabId).not.toHaveBeenCalled();
    expect(ctx.handleUndo).not.toHaveBeenCalled();
  });

  it("leaves the window's actions alone while typing into text", () => {
    for (const target of [
      inputTarget(),
      document.createElement("textarea"),
      Object.assign(document.createElement("div"), { contentEditable: "true" }),
    ]) {
      // jsdom does not compute isContentEditable.
      if (target instanceof HTMLDivElement) {
        Object.defineProperty(target, "isContentEditable", { value: true });
      }
      const ctx = context({ isEditMode: true });
      for (const event of [
        press("KeyE", "e", ctrl, { target }),
        press("KeyW", "w", ctrl, { target }),
        press("KeyZ", "z", ctrl, { target }),
        press("KeyV", "v", ctrl, { target }),
      ]) {
        expect(handleInAppKey(event, ctx)).toBe(false);
      }
      expect(ctx.setIsEditMode).not.toHaveBeenCalled();
      expect(ctx.hideWindow).not.toHaveBeenCalled();
      expect(ctx.handleUndo).not.toHaveBeenCalled();
      expect(ctx.handlePasteClipboard).not.toHaveBeenCalled();
    }
  });
});

describe("window and board actions", () => {
  it.each([
    ["Control+T flips always-on-top", press("KeyT", "t", ctrl), "handleToggleAlwaysOnTop"],
    ["Control+W hides the window", press("KeyW", "w", ctrl), "hideWindow"],
    ["Control+R reloads the page", press("KeyR", "r", ctrl), "reloadApp"],
    ["Control+V imports from the clipboard", press("KeyV", "v", ctrl), "handlePasteClipboard"],
  ] as const)("%s", (_, event, action) => {
    const ctx = context();
    expect(handleInAppKey(event, ctx)).toBe(true);
    expect(ctx[action]).toHaveBeenCalledTimes(1);
  });

  it("flips Edit Mode, leaving the settings page when it ends there", () => {
    const on = context();
    handleInAppKey(press("KeyE", "e", ctrl), on);
    expect(on.setIsEditMode).toHaveBeenCalledWith(true);
    const off = context({ isEditMode: true, activeTabId: "__settings__" });
    handleInAppKey(press("KeyE", "e", ctrl), off);
    expect(off.setActiveTabId).toHaveBeenCalledWith("general");
    expect(off.setIsEditMode).toHaveBeenCalledWith(false);
  });

  it("swallows the web view's reload keys when reloading is bound elsewhere", () => {
    const ctx = context({ settings: withShortcuts({ reloadApp: "F9" }) });
    for (const event of [
      press("KeyR", "r", ctrl),
      press("KeyR", "R", ctrlShift),
      press("F5", "F5"),
      press("KeyX", "r", ctrl),
    ]) {
      expect(handleInAppKey(event, ctx)).toBe(true);
    }
    expect(ctx.reloadApp).not.toHaveBeenCalled();
    expect(handleInAppKey(press("F9", "F9"), ctx)).toBe(true);
    expect(ctx.reloadApp).toHaveBeenCalledTimes(1);
  });

  it("does not import from the clipboard on the settings page", () => {
    const ctx = context({ activeTabId: "__settings__" });
    expect(handleInAppKey(press("KeyV", "v", ctrl), ctx)).toBe(false);
    expect(ctx.handlePasteClipboard).not.toHaveBeenCalled();
  });

  it("uses the defaults when the settings have no shortcut record", () => {
    const ctx = context({ settings: {} as InAppShortcutContext["settings"] });
    expect(handleInAppKey(press("KeyT", "t", ctrl), ctx)).toBe(true);
    expect(ctx.handleToggleAlwaysOnTop).toHaveBeenCalled();
  });
});

describe("Edit Mode actions", () => {
  it("undoes, redoes and deletes only in Edit Mode", () => {
    const view = context({ hoveredWidgetIdRef: { current: "w1" } });
    for (const event of [
      press("KeyZ", "z", ctrl),
      press("KeyY", "y", ctrl),
      press("Delete", "Delete"),
    ]) {
      expect(handleInAppKey(event, view)).toBe(false);
    }
    expect(view.handleUndo).not.toHaveBeenCalled();
    expect(view.handleRedo).not.toHaveBeenCalled();
    expect(view.handleDeleteItem).not.toHaveBeenCalled();

    const edit = context({ isEditMode: true });
    handleInAppKey(press("KeyZ", "z", ctrl), edit);
    handleInAppKey(press("KeyY", "y", ctrl), edit);
    handleInAppKey(press("KeyZ", "Z", ctrlShift), edit);
    expect(edit.handleUndo).toHaveBeenCalledTimes(1);
    expect(edit.handleRedo).toHaveBeenCalledTimes(2);
  });

  it("takes Control+Shift+Z as redo only while undo is the default and redo is bound", () => {
    const otherUndo = context({
      isEditMode: true,
      settings: withShortcuts({ undo: "Alt+KeyU", redo: "Control+KeyY" }),
    });
    expect(handleInAppKey(press("KeyZ", "Z", ctrlShift), otherUndo)).toBe(false);
    const noRedo = context({ isEditMode: true, settings: withShortcuts({ undo: "Control+KeyZ" }) });
    expect(handleInAppKey(press("KeyZ", "Z", ctrlShift), noRedo)).toBe(false);
    expect(otherUndo.handleRedo).not.toHaveBeenCalled();
    expect(noRedo.handleRedo).not.toHaveBeenCalled();
  });

  it("leaves undo unbound when the stored record lacks it, while the tab modifier still works", () => {
    const ctx = context({ isEditMode: true, settings: withShortcuts({ redo: "Control+KeyY" }) });
    expect(handleInAppKey(press("KeyZ", "z", ctrl), ctx)).toBe(false);
    expect(ctx.handleUndo).not.toHaveBeenCalled();
    expect(handleInAppKey(digit(2, ctrl), ctx)).toBe(true);
    expect(ctx.setActiveTabId).toHaveBeenCalledWith("b");
  });

  it("deletes the widget under the mouse and says so when it went at once", () => {
    const ref = { current: "w1" as string | null };
    const ctx = context({ isEditMode: true, hoveredWidgetIdRef: ref });
    expect(handleInAppKey(press("Delete", "Delete"), ctx)).toBe(true);
    expect(ctx.handleDeleteItem).toHaveBeenCalledWith("w1");
    expect(ref.current).toBeNull();
    expect(ctx.showHud).toHaveBeenCalledWith("Deleted widget", "Trash");

    // Nothing under the mouse: nothing happens.
    expect(handleInAppKey(press("Delete", "Delete"), ctx)).toBe(false);
    expect(ctx.handleDeleteItem).toHaveBeenCalledTimes(1);

    // A pasted picture asks first and shows its own notice.
    const asks = context({
      isEditMode: true,
      hoveredWidgetIdRef: { current: "pic" },
      handleDeleteItem: vi.fn(() => false),
    });
    expect(handleInAppKey(press("Delete", "Delete"), asks)).toBe(true);
    expect(asks.showHud).not.toHaveBeenCalled();
  });
});
