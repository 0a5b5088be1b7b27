import { describe, expect, it } from "vitest";
import { defaultInAppShortcuts } from "../data/settings";
import {
  findShortcutConflicts,
  normalizeShortcut,
  recordKey,
  shortcutDisplayParts,
  type RecordedKeyEvent,
  type RecordOutcome,
} from "./shortcutKeys";

const press = (
  code: string,
  key: string,
  mods: Partial<Pick<RecordedKeyEvent, "ctrlKey" | "altKey" | "shiftKey" | "metaKey">> = {},
): RecordedKeyEvent => ({
  code,
  key,
  ctrlKey: false,
  altKey: false,
  shiftKey: false,
  metaKey: false,
  ...mods,
});

const ctrl = { ctrlKey: true };

describe("recordKey", () => {
  const cases: [string, RecordedKeyEvent, boolean, RecordOutcome][] = [
    [
      "Control+Shift+K",
      press("KeyK", "K", { ctrlKey: true, shiftKey: true }),
      false,
      { kind: "shortcut", shortcut: "Control+Shift+KeyK" },
    ],
    [
      "all modifiers in a fixed order",
      press("Digit1", "!", { metaKey: true, shiftKey: true, altKey: true, ctrlKey: true }),
      false,
      { kind: "shortcut", shortcut: "Control+Alt+Shift+Super+Digit1" },
    ],
    [
      "the Super key's own press is a modifier, not an unsupported key",
      press("OSLeft", "Super"),
      false,
      { kind: "modifiers", modifiers: ["Super"] },
    ],
    [
      "Super+K as the web view reports it",
      press("KeyK", "k", { metaKey: true }),
      false,
      { kind: "shortcut", shortcut: "Super+KeyK" },
    ],
    [
      "K alone is refused",
      press("KeyK", "k"),
      false,
      { kind: "warning", modifiers: [], text: "prompt" },
    ],
    ["F9 alone", press("F9", "F9"), false, { kind: "shortcut", shortcut: "F9" }],
    ["F24 alone", press("F24", "F24"), false, { kind: "shortcut", shortcut: "F24" }],
    ["Escape cancels", press("Escape", "Escape", ctrl), false, { kind: "cancel" }],
    [
      "Escape records with single keys",
      press("Escape", "Escape"),
      true,
      { kind: "shortcut", shortcut: "Escape" },
    ],
    [
      "NumpadEnter",
      press("NumpadEnter", "Enter", ctrl),
      false,
      { kind: "shortcut", shortcut: "Control+Enter" },
    ],
    [
      "Numpad digit",
      press("Numpad3", "3", ctrl),
      false,
      { kind: "shortcut", shortcut: "Control+Numpad3" },
    ],
    [
      "Backspace with a modifier",
      press("Backspace", "Backspace", ctrl),
      false,
      { kind: "shortcut", shortcut: "Control+Backspace" },
    ],
    [
      "Backspace alone",
      press("Backspace", "Backspace"),
      true,
      { kind: "shortcut", shortcut: "Backspace" },
    ],
    ["Delete alone", press("Delete", "Delete"), true, { kind: "shortcut", shortcut: "Delete" }],
    [
      "Slash",
      press("Slash", "/", { altKey: true }),
      false,
      { kind: "shortcut", shortcut: "Alt+Slash" },
    ],
    [
      "a modifier alone keeps listening",
      press("ShiftLeft", "Shift", { shiftKey: true, ctrlKey: true }),
      false,
      { kind: "modifiers", modifiers: ["Control", "Shift"] },
    ],
    [
      "CapsLock counts as a modifier key",
      press("CapsLock", "CapsLock"),
      false,
      { kind: "modifiers", modifiers: [] },
    ],
    [
      "Kana key",
      press("KanaMode", "KanaMode", ctrl),
      false,
      { kind: "warning", modifiers: ["Control"], text: "ime" },
    ],
    [
      "Convert by key",
      press("", "Convert", ctrl),
      true,
      { kind: "warning", modifiers: ["Control"], text: "ime" },
    ],
    [
      "IntlYen",
      press("IntlYen", "\\", ctrl),
      false,
      { kind: "warning", modifiers: ["Control"], text: "ime" },
    ],
    [
      "an unknown code",
      press("MediaPlayPause", "MediaPlayPause", ctrl),
      false,
      { kind: "warning", modifiers: ["Control"], text: "unsupported" },
    ],
    [
      "a letter without a usable code",
      press("", "q", ctrl),
      false,
      { kind: "shortcut", shortcut: "Control+KeyQ" },
    ],
    [
      "a digit without a usable code",
      press("", "7", ctrl),
      false,
      { kind: "shortcut", shortcut: "Control+Digit7" },
    ],
  ];
  it.each(cases)("%s", (_name, event, allowSingleKey, expected) => {
    expect(recordKey(event, allowSingleKey)).toEqual(expected);
  });
});

describe("shortcutDisplayParts", () => {
  it.each([
    ["Control+Shift+KeyK", ["Ctrl", "Shift", "K"]],
    ["Control+Enter", ["Ctrl", "Enter"]],
    ["Super+Alt+Digit1", ["Win", "Alt", "1"]],
    ["Ctrl+Option+Numpad4", ["Ctrl", "Alt", "Num4"]],
    ["Cmd+ArrowUp", ["Win", "↑"]],
    ["Delete", ["Del"]],
    ["F5", ["F5"]],
    ["Control+ Backslash ", ["Ctrl", "\\"]],
    ["", []],
    ["   ", []],
  ])("%s", (shortcut, labels) => {
    expect(shortcutDisplayParts(shortcut)).toEqual(labels);
  });
});

describe("normalizeShortcut", () => {
  it.each([
    ["Control+Digit1", "ctrl+1"],
    ["ctrl+1", "ctrl+1"],
    ["Shift+Super+Control+KeyE", "ctrl+shift+meta+e"],
    ["cmd+option+KeyA", "alt+meta+a"],
    ["Control+Control+Tab", "ctrl+tab"],
    ["Hyper+Numpad1", "numpad1"],
    [" + + ", ""],
    ["", ""],
  ])("%s", (shortcut, normalized) => {
    expect(normalizeShortcut(shortcut)).toBe(normalized);
  });
});

describe("findShortcutConflicts", () => {
  const global = "Control+Shift+Space";
  const ids = (inApp: Partial<typeof defaultInAppShortcuts>, g = global) =>
    [...findShortcutConflicts(g, { ...defaultInAppShortcuts, ...inApp })].sort();

  it("finds none among the defaults", () => {
    expect(ids({})).toEqual([]);
  });
  it.each([
    ["undo on a tab number", { undo: "Control+Digit1" }, global, ["tabModifier", "undo"]],
    [
      "a disabled tab modifier frees its keys",
      { undo: "Control+Digit1", tabModifier: "Disabled" },
      global,
      [],
    ],
    [
      "two modifiers on the same keys",
      { profileModifier: "Control" },
      global,
      ["profileModifier", "tabModifier"],
    ],
    [
      "bare digits",
      { tabModifier: "None", deleteWidget: "Digit1" },
      global,
      ["deleteWidget", "tabModifier"],
    ],
    [
      "same shortcut twice",
      { nextTab: "Control+Tab", prevTab: "Control+Tab" },
      global,
      ["nextTab", "prevTab"],
    ],
    [
      "the global shortcut",
      { hideWindow: "Control+Shift+Space" },
      global,
      ["global", "hideWindow"],
    ],
    ["no global shortcut", { hideWindow: "Control+Shift+Space" }, "", []],
  ])("%s", (_name, inApp, g, expected) => {
    expect(ids(inApp, g)).toEqual(expected);
  });
  it("lets absent modifier ids claim their defaults", () => {
    expect([...findShortcutConflicts("", { undo: "Control+Shift+Digit2" })].sort()).toEqual([
      "profileModifier",
      "undo",
    ]);
  });
});
