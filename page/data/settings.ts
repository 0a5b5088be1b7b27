// The settings record: every user preference, stored whole under "settings"
// in the store file. The host reads single keys of the same record.
import { appStore } from "./store";

export const SETTINGS_KEY = "settings";

/** The program's version, shown on the settings page and written to backups. */
export const programVersion = "1.0.0";

/**
 * A keyboard shortcut: modifiers ("Control", "Alt", "Shift", "Super") joined by
 * "+" before one key code ("KeyE", "Digit1", "Space", "F5"); "" means unbound.
 */
export type ShortcutString = string;

/**
 * The modifier combination of the tab and profile number shortcuts:
 * "Control", "Control+Shift", "Control+Alt", "Alt", "Alt+Shift", "Shift",
 * "None" or "Disabled".
 */
export type ModifierCombination = string;

export interface InAppShortcuts {
  tabModifier: ModifierCombination;
  profileModifier: ModifierCombination;
  nextTab: ShortcutString;
  prevTab: ShortcutString;
  toggleEditMode: ShortcutString;
  toggleAlwaysOnTop: ShortcutString;
  hideWindow: ShortcutString;
  reloadApp: ShortcutString;
  pasteFromClipboard: ShortcutString;
  undo: ShortcutString;
  redo: ShortcutString;
  deleteWidget: ShortcutString;
  close: ShortcutString;
}

export type InAppShortcutId = keyof InAppShortcuts;

export type DisplayTarget = "mouse" | "previous";
export type DisplayPosition = "previous" | "center" | "mouse" | "top-left" | "top-right";
export type WindowSizeMode = "previous" | "fixed";
export type LanguageSetting =
  "auto" | "en" | "ja" | "de" | "es" | "fr" | "ko" | "pt" | "vi" | "zh-hans" | "zh-hant";
export type InverseActionModifier = "Shift" | "Control" | "Alt" | "None";

export interface SettingsRecord {
  grayscaleAppIcons: boolean;
  globalShortcut: ShortcutString;
  autostart: boolean;
  showWindowOnStartup: boolean;
  enableTransparency: boolean;
  transparencyLevel: number;
  displayTarget: DisplayTarget;
  displayPosition: DisplayPosition;
  displayOffsetX: number;
  displayOffsetY: number;
  windowSize: WindowSizeMode;
  fixedWindowWidth: number;
  fixedWindowHeight: number;
  alwaysOnTop: boolean;
  language: LanguageSetting;
  checkForUpdates: boolean;
  lastCheckedVersion: string;
  ignoredUpdateVersion: string;
  /**
   * Replaced whole by a stored record: ids missing from it stay missing, and
   * readers supply their own fallbacks.
   */
  inAppShortcuts: Partial<InAppShortcuts>;
  inverseActionModifier: InverseActionModifier;
  memoryTrimEnabled: boolean;
  memoryTrimDelaySeconds: number;
  activeMemoryTrimEnabled: boolean;
  activeMemoryTrimIntervalMinutes: number;
  /** Stored, backed up and restored, but without effect. */
  suspendEnabled: boolean;
  showAdvancedSettings: boolean;
  maxGuideSlots: number;
}

export const defaultInAppShortcuts: Readonly<InAppShortcuts> = Object.freeze({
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
});

export const defaultSettings: Readonly<SettingsRecord> = Object.freeze({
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
  inAppShortcuts: defaultInAppShortcuts,
  inverseActionModifier: "Shift",
  memoryTrimEnabled: true,
  memoryTrimDelaySeconds: 30,
  activeMemoryTrimEnabled: true,
  activeMemoryTrimIntervalMinutes: 5,
  suspendEnabled: false,
  showAdvancedSettings: false,
  maxGuideSlots: 1000,
});

/** A fresh, mutable copy of the defaults. */
export function createDefaultSettings(): SettingsRecord {
  return { ...defaultSettings, inAppShortcuts: { ...defaultInAppShortcuts } };
}

export function isPlainObject(value: unknown): value is Record<string, unknown> {
  if (typeof value !== "object" || value === null || Array.isArray(value)) return false;
  const proto: unknown = Object.getPrototypeOf(value);
  return proto === Object.prototype || proto === null;
}

/**
 * The record that a stored "settings" value stands for, or null when nothing
 * usable is stored (absent, null, false, 0, "", or anything but an object).
 * Stored fields overwrite the defaults one level deep; fields the defaults do
 * not know are kept. A stored `inAppShortcuts` object replaces the default one
 * whole; one that is not an object counts as absent.
 */
export function mergeStoredSettings(stored: unknown): SettingsRecord | null {
  if (!isPlainObject(stored)) return null;
  const merged = { ...createDefaultSettings(), ...stored } as SettingsRecord;
  if (!isPlainObject(stored.inAppShortcuts)) {
    merged.inAppShortcuts = { ...defaultInAppShortcuts };
  }
  return merged;
}

/**
 * Reads the settings. When nothing usable is stored, the defaults are written
 * to the store and returned; a stored record is completed with defaults in
 * memory only (they reach the store with the next save).
 */
export async function loadSettings(): Promise<SettingsRecord> {
  const stored = await appStore.get(SETTINGS_KEY);
  const merged = mergeStoredSettings(stored);
  if (merged) return merged;
  const defaults = createDefaultSettings();
  await appStore.set(SETTINGS_KEY, defaults);
  await appStore.save();
  return defaults;
}

/** Stores the whole record and saves the store file. */
export async function saveSettings(settings: SettingsRecord): Promise<void> {
  await appStore.set(SETTINGS_KEY, settings);
  await appStore.save();
}

export function getAppVersion(): string {
  return programVersion;
}
