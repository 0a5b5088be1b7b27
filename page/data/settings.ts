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

/** The range the settings page offers for a stored number, and whether it is whole. */
interface NumberRange {
  min: number;
  max: number;
  whole: boolean;
}

/**
 * Ranges of the numeric fields, as the settings page offers them. Values
 * outside are clamped: a tiny trim interval would pin the processor, a
 * tiny window size give an unusable window.
 */
const numberRanges: Partial<Record<keyof SettingsRecord, NumberRange>> = {
  transparencyLevel: { min: 0.1, max: 1, whole: false },
  fixedWindowWidth: { min: 300, max: 4000, whole: true },
  fixedWindowHeight: { min: 200, max: 3000, whole: true },
  memoryTrimDelaySeconds: { min: 0, max: 120, whole: true },
  activeMemoryTrimIntervalMinutes: { min: 1, max: 60, whole: true },
  maxGuideSlots: { min: 0, max: Number.MAX_SAFE_INTEGER, whole: true },
};

/**
 * A stored number as the record holds it, or undefined when it counts as
 * absent. A fixed window size of 0 or less means "not set", and an active
 * trim interval of 0 or less means "no interval"; both stay as they are.
 */
function storedNumber(key: keyof SettingsRecord, value: number): number | undefined {
  if (!Number.isFinite(value)) return undefined;
  const range = numberRanges[key];
  if (!range) return value;
  if ((key === "fixedWindowWidth" || key === "fixedWindowHeight") && value <= 0) return undefined;
  if (key === "activeMemoryTrimIntervalMinutes" && value <= 0) return 0;
  const clamped = Math.min(range.max, Math.max(range.min, value));
  return range.whole ? Math.round(clamped) : clamped;
}

/** The shortcut ids of a stored `inAppShortcuts` that hold a text; others count as absent. */
function storedShortcuts(value: Record<string, unknown>): {
  shortcuts: Partial<InAppShortcuts>;
  dropped: string[];
} {
  const shortcuts: Record<string, string> = {};
  const dropped: string[] = [];
  for (const [id, shortcut] of Object.entries(value)) {
    if (typeof shortcut === "string") {
      Object.defineProperty(shortcuts, id, {
        value: shortcut,
        enumerable: true,
        writable: true,
        configurable: true,
      });
    } else {
      dropped.push(`inAppShortcuts.${id}`);
    }
  }
  return { shortcuts: shortcuts as Partial<InAppShortcuts>, dropped };
}

/** What a stored settings value gave: the record, and the fields that counted as absent. */
export interface SanitizedSettings {
  record: SettingsRecord;
  /** Fields (and "inAppShortcuts.<id>") whose stored value had the wrong type. */
  ignored: string[];
}

/**
 * Reads a stored settings value field by field. Each known field must have
 * the type of its default: one of another type counts as absent (its default
 * is used) and is named in `ignored`; numbers are clamped to the ranges the
 * settings page offers. A stored `inAppShortcuts` object replaces the default
 * whole, keeping only its text entries (ids missing from it stay missing).
 * Fields the defaults do not know are kept as they are. Null when nothing
 * usable is stored (absent, null, or anything but an object).
 *
 * Pure; used at load and by anything else that takes a record from outside.
 */
export function sanitizeSettings(stored: unknown): SanitizedSettings | null {
  if (!isPlainObject(stored)) return null;
  const record: Record<string, unknown> = { ...createDefaultSettings() };
  const defaults = defaultSettings as unknown as Record<string, unknown>;
  const ignored: string[] = [];
  for (const [key, value] of Object.entries(stored)) {
    if (!Object.prototype.hasOwnProperty.call(defaults, key)) {
      // Unknown fields stay (JSON may carry a "__proto__" member: define it).
      Object.defineProperty(record, key, {
        value,
        enumerable: true,
        writable: true,
        configurable: true,
      });
      continue;
    }
    const fallback = defaults[key];
    if (key === "inAppShortcuts") {
      if (isPlainObject(value)) {
        const read = storedShortcuts(value);
        record.inAppShortcuts = read.shortcuts;
        ignored.push(...read.dropped);
      } else {
        ignored.push(key);
      }
    } else if (typeof value !== typeof fallback) {
      ignored.push(key);
    } else if (typeof value === "number") {
      const n = storedNumber(key as keyof SettingsRecord, value);
      if (n === undefined) ignored.push(key);
      else record[key] = n;
    } else {
      record[key] = value;
    }
  }
  return { record: record as unknown as SettingsRecord, ignored };
}

/**
 * The record that a stored "settings" value stands for, or null when nothing
 * usable is stored (absent, null, false, 0, "", or anything but an object).
 * See `sanitizeSettings`.
 */
export function mergeStoredSettings(stored: unknown): SettingsRecord | null {
  return sanitizeSettings(stored)?.record ?? null;
}

/**
 * Reads the settings. When nothing usable is stored, the defaults are written
 * to the store and returned; a stored record is completed with defaults in
 * memory only (they reach the store with the next save).
 */
export async function loadSettings(): Promise<SettingsRecord> {
  const stored = await appStore.get(SETTINGS_KEY);
  const read = sanitizeSettings(stored);
  if (read) {
    if (read.ignored.length > 0) {
      console.warn("Settings of the wrong type were replaced by their defaults:", read.ignored);
    }
    return read.record;
  }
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
