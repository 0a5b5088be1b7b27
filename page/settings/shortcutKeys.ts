// Shortcut strings on the settings page: turning a key press into a shortcut
// string, showing a stored string as key badges, and finding shortcuts that
// claim the same keys.
import type { InAppShortcutId, InAppShortcuts } from "../data/settings";

/** A named key: its key code, the name written into the shortcut, its badge. */
export interface KeyCodeRow {
  code: string;
  accelerator: string;
  label: string;
}

/**
 * Named keys by key code. Order matters for badges: the first row with a
 * given accelerator name gives its label ("Enter" shows "Enter", not "NumEnter").
 */
export const keyCodeTable: readonly KeyCodeRow[] = [
  { code: "Escape", accelerator: "Escape", label: "Esc" },
  { code: "Space", accelerator: "Space", label: "Space" },
  { code: "Enter", accelerator: "Enter", label: "Enter" },
  { code: "NumpadEnter", accelerator: "Enter", label: "NumEnter" },
  { code: "Tab", accelerator: "Tab", label: "Tab" },
  { code: "Backspace", accelerator: "Backspace", label: "Backspace" },
  { code: "Delete", accelerator: "Delete", label: "Del" },
  { code: "Insert", accelerator: "Insert", label: "Ins" },
  { code: "Home", accelerator: "Home", label: "Home" },
  { code: "End", accelerator: "End", label: "End" },
  { code: "PageUp", accelerator: "PageUp", label: "PgUp" },
  { code: "PageDown", accelerator: "PageDown", label: "PgDn" },
  { code: "ArrowUp", accelerator: "ArrowUp", label: "↑" },
  { code: "ArrowDown", accelerator: "ArrowDown", label: "↓" },
  { code: "ArrowLeft", accelerator: "ArrowLeft", label: "←" },
  { code: "ArrowRight", accelerator: "ArrowRight", label: "→" },
  { code: "Minus", accelerator: "Minus", label: "-" },
  { code: "Equal", accelerator: "Equal", label: "=" },
  { code: "BracketLeft", accelerator: "BracketLeft", label: "[" },
  { code: "BracketRight", accelerator: "BracketRight", label: "]" },
  { code: "Backslash", accelerator: "Backslash", label: "\\" },
  { code: "Semicolon", accelerator: "Semicolon", label: ";" },
  { code: "Quote", accelerator: "Quote", label: "'" },
  { code: "Backquote", accelerator: "Backquote", label: "`" },
  { code: "Comma", accelerator: "Comma", label: "," },
  { code: "Period", accelerator: "Period", label: "." },
  { code: "Slash", accelerator: "Slash", label: "/" },
];

/** Key codes that never become the main key of a shortcut. */
export const modifierKeyCodes: ReadonlySet<string> = new Set([
  "ControlLeft",
  "ControlRight",
  "AltLeft",
  "AltRight",
  "ShiftLeft",
  "ShiftRight",
  "MetaLeft",
  "MetaRight",
  // WebKitGTK's names of the Super keys.
  "OSLeft",
  "OSRight",
  "CapsLock",
  "NumLock",
  "ScrollLock",
  "ContextMenu",
]);

const imeKeys = new Set(["NonConvert", "Convert", "KanaMode", "ZenkakuHankaku"]);
const imeCodes = new Set(["Hiragana", "Katakana", "Lang1", "Lang2", "IntlRo", "IntlYen"]);

export type Modifier = "Control" | "Alt" | "Shift" | "Super";

export const MODIFIER_HINT = "Modifier key pressed. Press a key to combine...";
export const IME_WARNING =
  "IME keys (Convert, Kana, etc.) are not supported. Please use letters, numbers, Space, or F-keys.";
export const UNSUPPORTED_WARNING = "Unsupported key. Please try another key.";

const isFunctionKey = (key: string) => /^F([1-9]|1[0-9]|2[0-4])$/.test(key);

/** The parts of a keyboard event the recorder reads. */
export interface RecordedKeyEvent {
  key: string;
  code: string;
  ctrlKey: boolean;
  altKey: boolean;
  shiftKey: boolean;
  metaKey: boolean;
}

/** What one key press during a recording leads to. */
export type RecordOutcome =
  | { kind: "cancel" }
  | { kind: "shortcut"; shortcut: string }
  | { kind: "modifiers"; modifiers: Modifier[] }
  | { kind: "warning"; modifiers: Modifier[]; text: "ime" | "unsupported" | "prompt" };

const superCodes = new Set(["MetaLeft", "MetaRight", "OSLeft", "OSRight"]);

export function heldModifiers(event: RecordedKeyEvent): Modifier[] {
  const held: Modifier[] = [];
  if (event.ctrlKey) held.push("Control");
  if (event.altKey) held.push("Alt");
  if (event.shiftKey) held.push("Shift");
  // The Super key's own press does not carry its state yet.
  if (event.metaKey || superCodes.has(event.code)) held.push("Super");
  return held;
}

function mainKey(event: RecordedKeyEvent): string | null {
  const { key, code } = event;
  if (key === "Escape" || code === "Escape") return "Escape";
  if (/^(Key[A-Z]|Digit[0-9]|Numpad[0-9])$/.test(code) || isFunctionKey(code)) return code;
  const row = keyCodeTable.find((r) => r.code === code);
  if (row) return row.accelerator;
  // A key without a usable code (some layouts and input methods): take the
  // character itself. Digits get their digit code so the string stays one
  // the host and the in-app matcher understand.
  if (/^[a-zA-Z]$/.test(key)) return `Key${key.toUpperCase()}`;
  if (/^[0-9]$/.test(key)) return `Digit${key}`;
  return null;
}

/** Turns one key press of a recording into its outcome. */
export function recordKey(event: RecordedKeyEvent, allowSingleKey: boolean): RecordOutcome {
  if (!allowSingleKey && (event.key === "Escape" || event.code === "Escape")) {
    return { kind: "cancel" };
  }
  const modifiers = heldModifiers(event);
  if (modifierKeyCodes.has(event.code)) return { kind: "modifiers", modifiers };
  if (imeKeys.has(event.code) || imeKeys.has(event.key) || imeCodes.has(event.code)) {
    return { kind: "warning", modifiers, text: "ime" };
  }
  const main = mainKey(event);
  if (main === null) return { kind: "warning", modifiers, text: "unsupported" };
  if (!allowSingleKey && !isFunctionKey(main) && modifiers.length === 0) {
    return { kind: "warning", modifiers, text: "prompt" };
  }
  return { kind: "shortcut", shortcut: [...modifiers, main].join("+") };
}

/** The badge label of a held modifier. */
export const modifierLabel = (modifier: Modifier): string =>
  modifier === "Control" ? "Ctrl" : modifier === "Super" ? "Win" : modifier;

/** The key badges that show a shortcut string. */
export function shortcutDisplayParts(shortcut: string | undefined | null): string[] {
  if (!shortcut || !shortcut.trim()) return [];
  return shortcut.split("+").map((raw) => {
    const part = raw.trim();
    if (part === "Control" || part === "Ctrl") return "Ctrl";
    if (part === "Alt" || part === "Option") return "Alt";
    if (part === "Shift") return "Shift";
    if (part === "Super" || part === "Meta" || part === "Cmd") return "Win";
    let m = /^Key([A-Z])$/.exec(part);
    if (m) return m[1];
    m = /^Digit([0-9])$/.exec(part);
    if (m) return m[1];
    m = /^Numpad([0-9])$/.exec(part);
    if (m) return `Num${m[1]}`;
    const row = keyCodeTable.find((r) => r.accelerator === part);
    return row ? row.label : part;
  });
}

const modifierAliases: Record<string, "ctrl" | "alt" | "shift" | "meta"> = {
  control: "ctrl",
  ctrl: "ctrl",
  shift: "shift",
  alt: "alt",
  option: "alt",
  super: "meta",
  meta: "meta",
  cmd: "meta",
  command: "meta",
  win: "meta",
};
const modifierOrder = ["ctrl", "alt", "shift", "meta"] as const;

/** The canonical lower-case form of a shortcut, for comparing. */
export function normalizeShortcut(shortcut: string | undefined | null): string {
  if (!shortcut || !shortcut.trim()) return "";
  const parts = shortcut
    .split("+")
    .map((p) => p.trim())
    .filter((p) => p !== "");
  if (parts.length === 0) return "";
  const present = new Set<string>();
  for (const part of parts.slice(0, -1)) {
    const lower = part.toLowerCase();
    if (Object.hasOwn(modifierAliases, lower)) present.add(modifierAliases[lower]);
  }
  let key = parts[parts.length - 1].toLowerCase();
  const m = /^(?:key([a-z])|digit([0-9]))$/.exec(key);
  if (m) key = m[1] ?? m[2];
  return [...modifierOrder.filter((mod) => present.has(mod)), key].join("+");
}

/** The normalised shortcuts that a modifier setting occupies with the given keys. */
export function expandModifierShortcuts(
  setting: string | undefined,
  fallback: string,
  keys: readonly string[],
): string[] {
  const value = setting ?? fallback;
  if (value === "Disabled") return [];
  if (value === "" || value === "None") return keys.map((k) => normalizeShortcut(k));
  return keys.map((k) => normalizeShortcut(`${value}+${k}`));
}

export const TAB_KEYS = ["1", "2", "3", "4", "5", "6", "7", "8", "9", "0"] as const;
export const PROFILE_KEYS = ["1", "2", "3", "4", "5"] as const;

/** The in-app ids bound to one shortcut each (not the two modifier ids). */
export const singleShortcutIds: readonly InAppShortcutId[] = [
  "nextTab",
  "prevTab",
  "toggleEditMode",
  "toggleAlwaysOnTop",
  "hideWindow",
  "reloadApp",
  "pasteFromClipboard",
  "undo",
  "redo",
  "deleteWidget",
  "close",
];

/** The ids ("global" and in-app ids) whose shortcuts claim the same keys. */
export function findShortcutConflicts(
  globalShortcut: string,
  inApp: Partial<InAppShortcuts>,
): Set<string> {
  const claims = new Map<string, Set<string>>();
  const claim = (id: string, form: string) => {
    if (form === "") return;
    const ids = claims.get(form) ?? new Set<string>();
    ids.add(id);
    claims.set(form, ids);
  };
  if (globalShortcut) claim("global", normalizeShortcut(globalShortcut));
  for (const form of expandModifierShortcuts(inApp.tabModifier, "Control", TAB_KEYS)) {
    claim("tabModifier", form);
  }
  for (const form of expandModifierShortcuts(
    inApp.profileModifier,
    "Control+Shift",
    PROFILE_KEYS,
  )) {
    claim("profileModifier", form);
  }
  for (const id of singleShortcutIds) {
    const value = inApp[id];
    if (value) claim(id, normalizeShortcut(value));
  }
  const conflicts = new Set<string>();
  for (const ids of claims.values()) {
    if (ids.size > 1) for (const id of ids) conflicts.add(id);
  }
  return conflicts;
}
