// The in-app keyboard shortcuts: matching a key press against a shortcut
// string, and what a key press does on the board. The bindings come from the
// settings; a record that lacks an id leaves that action unbound, except the
// two number modifiers, which fall back to their defaults.
import {
  GENERAL_TAB_ID,
  isSystemProfile,
  SETTINGS_TAB_ID,
  type Profile,
  type Tab,
} from "../data/profiles";
import { defaultInAppShortcuts, type InAppShortcuts, type SettingsRecord } from "../data/settings";

/** The parts of a key event that the shortcuts look at. */
export interface ShortcutKeyEvent {
  key: string;
  code: string;
  ctrlKey: boolean;
  altKey: boolean;
  shiftKey: boolean;
  metaKey: boolean;
}

/** Whether the key event is exactly this shortcut ("Control+Shift+KeyZ", "Escape"). */
export function matchesShortcut(
  event: ShortcutKeyEvent,
  shortcut: string | null | undefined,
): boolean {
  if (typeof shortcut !== "string" || shortcut.trim() === "") return false;
  const parts = shortcut.split("+").map((part) => part.trim());
  const keyPart = parts[parts.length - 1] ?? "";
  const names = parts.slice(0, -1);
  const has = (...aliases: string[]) => aliases.some((alias) => names.includes(alias));
  if (event.ctrlKey !== has("Control", "Ctrl")) return false;
  if (event.altKey !== has("Alt", "Option")) return false;
  if (event.shiftKey !== has("Shift")) return false;
  if (event.metaKey !== has("Super", "Meta", "Cmd")) return false;
  return matchesKey(event, keyPart);
}

function matchesKey({ code, key }: ShortcutKeyEvent, keyPart: string): boolean {
  switch (keyPart) {
    case "Escape":
      return code === "Escape" || key === "Escape";
    case "Enter":
      return code === "Enter" || code === "NumpadEnter" || key === "Enter";
    case "Space":
      return code === "Space" || key === " ";
    case "Tab":
    case "Backspace":
    case "Delete":
      return code === keyPart || key === keyPart;
  }
  if (/^Key[A-Z]$/.test(keyPart)) {
    return code === keyPart || key.toLowerCase() === keyPart.slice(3).toLowerCase();
  }
  if (/^Digit[0-9]$/.test(keyPart)) {
    return code === keyPart || key === keyPart.slice(5);
  }
  if (/^F([1-9]|1[0-9]|2[0-4])$/.test(keyPart)) {
    return code === keyPart || key === keyPart;
  }
  return code === keyPart || key.toLowerCase() === keyPart.toLowerCase();
}

/**
 * Whether the held modifiers are exactly this combination ("Control",
 * "Control+Shift", "Control+Alt", "Alt", "Alt+Shift", "Shift", "None").
 * "Disabled" and unknown values never match; the system key counts as Control.
 */
export function matchesModifier(
  event: ShortcutKeyEvent,
  setting: string | null | undefined,
  fallback: string,
): boolean {
  const combination = setting ?? fallback;
  const c = event.ctrlKey || event.metaKey;
  const s = event.shiftKey;
  const a = event.altKey;
  switch (combination) {
    case "Control":
      return c && !s && !a;
    case "Control+Shift":
      return c && s && !a;
    case "Control+Alt":
      return c && !s && a;
    case "Alt":
      return !c && !s && a;
    case "Alt+Shift":
      return !c && s && a;
    case "Shift":
      return !c && s && !a;
    case "None":
      return !c && !s && !a;
    default:
      return false;
  }
}

/** The bindings in force: the stored record, or the defaults when there is none. */
export function shortcutBindings(
  settings: Pick<SettingsRecord, "inAppShortcuts"> | null | undefined,
): Partial<InAppShortcuts> {
  const stored: unknown = settings?.inAppShortcuts;
  if (typeof stored === "object" && stored !== null && !Array.isArray(stored)) {
    return stored as Partial<InAppShortcuts>;
  }
  return defaultInAppShortcuts;
}

/** A binding's shortcut string, or "" when it is missing or not a string. */
const binding = (bindings: Partial<InAppShortcuts>, id: keyof InAppShortcuts): string => {
  const value: unknown = bindings[id];
  return typeof value === "string" ? value : "";
};

/** A modifier binding: missing or empty falls back to its default. */
const modifierBinding = (
  bindings: Partial<InAppShortcuts>,
  id: "tabModifier" | "profileModifier",
): string => binding(bindings, id) || defaultInAppShortcuts[id];

/** Whether the key event comes from typing into a text field or editable element. */
export function isTypingTarget(target: EventTarget | null): boolean {
  if (typeof HTMLElement === "undefined" || !(target instanceof HTMLElement)) return false;
  if (target.isContentEditable) return true;
  if (target instanceof HTMLTextAreaElement) return true;
  if (target instanceof HTMLInputElement) return !NON_TEXT_INPUTS.has(target.type);
  return false;
}

const NON_TEXT_INPUTS = new Set([
  "button",
  "checkbox",
  "color",
  "file",
  "hidden",
  "image",
  "radio",
  "range",
  "reset",
  "submit",
]);

/** A key press as the shortcut handling sees it. */
export interface InAppKeyEvent extends ShortcutKeyEvent {
  isComposing?: boolean;
  keyCode?: number;
  target: EventTarget | null;
}

/** The board's state and operations that the shortcuts read and call. */
export interface InAppShortcutContext {
  settings: Pick<SettingsRecord, "inAppShortcuts"> | null | undefined;
  isEditMode: boolean;
  setIsEditMode: (on: boolean) => void;
  activeTabId: string;
  setActiveTabId: (tabId: string) => void;
  /** The combined tab list: common tabs, then the active profile's. */
  tabs: readonly Tab[];
  profiles: readonly Profile[];
  /** True while a dialog that takes the keyboard is open (editors, imports). */
  isBlockingDialogOpen: boolean;
  fullscreenImage: string | null | undefined;
  setFullscreenImage: (path: string | null) => void;
  /** The widget under the mouse. */
  hoveredWidgetIdRef: { current: string | null };
  handleUndo: () => void;
  handleRedo: () => void;
  /** True when the widget was removed at once. */
  handleDeleteItem: (itemId: string) => boolean;
  handlePasteClipboard?: () => void;
  handleSwitchProfile: (profileId: string) => void;
  handleToggleAlwaysOnTop: () => void;
  hideWindow: () => void;
  reloadApp: () => void;
  showHud: (message: string, icon?: string) => void;
}

const PROFILE_DIGIT = /^(?:Digit|Numpad)([1-5])$/;
const TAB_DIGIT = /^(?:Digit|Numpad)([0-9])$/;

/**
 * Carries out the shortcut that a key press stands for. Returns true when
 * the press was used, so that its default action must be prevented.
 */
export function handleInAppKey(event: InAppKeyEvent, ctx: InAppShortcutContext): boolean {
  if (event.isComposing === true || event.keyCode === 229) return false;
  if (ctx.isBlockingDialogOpen) return false;

  const bindings = shortcutBindings(ctx.settings);
  const typing = isTypingTarget(event.target);
  const matches = (id: keyof InAppShortcuts) => matchesShortcut(event, binding(bindings, id));
  const { tabs, activeTabId, setActiveTabId } = ctx;
  const onSettings = activeTabId === SETTINGS_TAB_ID;
  const openFirstTab = () => setActiveTabId(tabs[0]?.id ?? GENERAL_TAB_ID);

  if (matches("close")) {
    if (ctx.fullscreenImage) {
      ctx.setFullscreenImage(null);
      return true;
    }
    if (onSettings) {
      openFirstTab();
      return true;
    }
    if (ctx.isEditMode) {
      ctx.setIsEditMode(false);
      return true;
    }
  }

  // With the modifier "None" a bare digit switches, but not while typing.
  const numberModifierApplies = (id: "tabModifier" | "profileModifier") => {
    const combination = modifierBinding(bindings, id);
    return (
      matchesModifier(event, combination, defaultInAppShortcuts[id]) &&
      (combination !== "None" || !typing)
    );
  };

  const profileDigit = PROFILE_DIGIT.exec(event.code);
  if (profileDigit && numberModifierApplies("profileModifier")) {
    const profile = ctx.profiles.filter((p) => !isSystemProfile(p))[Number(profileDigit[1]) - 1];
    if (profile) ctx.handleSwitchProfile(profile.id);
    return true;
  }

  const tabDigit = TAB_DIGIT.exec(event.code);
  if (tabDigit && numberModifierApplies("tabModifier")) {
    const digit = Number(tabDigit[1]);
    const tab = tabs[digit === 0 ? 9 : digit - 1];
    if (tab) setActiveTabId(tab.id);
    return true;
  }

  const index = tabs.findIndex((tab) => tab.id === activeTabId);
  if (matches("nextTab") && tabs.length > 0) {
    setActiveTabId(tabs[index < 0 ? 0 : (index + 1) % tabs.length].id);
    return true;
  }
  if (matches("prevTab") && tabs.length > 0) {
    const previous = index < 0 ? tabs.length - 1 : (index - 1 + tabs.length) % tabs.length;
    setActiveTabId(tabs[previous].id);
    return true;
  }

  if (typing) return false;

  if (matches("toggleEditMode")) {
    if (ctx.isEditMode && onSettings) openFirstTab();
    ctx.setIsEditMode(!ctx.isEditMode);
    return true;
  }
  if (matches("toggleAlwaysOnTop")) {
    ctx.handleToggleAlwaysOnTop();
    return true;
  }
  if (matches("hideWindow")) {
    ctx.hideWindow();
    return true;
  }
  if (matches("reloadApp")) {
    ctx.reloadApp();
    return true;
  }
  // The web view's own reload keys would throw away the page's state.
  const isControlR = event.ctrlKey && (event.code === "KeyR" || event.key.toLowerCase() === "r");
  if (isControlR || event.code === "F5" || event.key === "F5") return true;

  if (ctx.isEditMode) {
    if (matches("undo")) {
      ctx.handleUndo();
      return true;
    }
    const undoIsDefault = binding(bindings, "undo") === "Control+KeyZ";
    if (
      matches("redo") ||
      (binding(bindings, "redo") !== "" &&
        undoIsDefault &&
        matchesShortcut(event, "Control+Shift+KeyZ"))
    ) {
      ctx.handleRedo();
      return true;
    }
    const hovered = ctx.hoveredWidgetIdRef.current;
    if (matches("deleteWidget") && hovered !== null) {
      ctx.hoveredWidgetIdRef.current = null;
      if (ctx.handleDeleteItem(hovered)) ctx.showHud("Deleted widget", "Trash");
      return true;
    }
  }

  if (matches("pasteFromClipboard") && !onSettings && ctx.handlePasteClipboard) {
    ctx.handlePasteClipboard();
    return true;
  }
  return false;
}
