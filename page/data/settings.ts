// The settings record: every user preference, stored whole under "settings"
// in the store file. The host reads single keys of the same record.
import { appStore, errorText } from "./store";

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
      // A fixed window size of 0 or less means "not set": its default, and no loss.
      const n = storedNumber(key as keyof SettingsRecord, value);
      if (n !== undefined) record[key] = n;
      else if (!Number.isFinite(value)) ignored.push(key);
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

const UNREADABLE_SETTINGS_PREFIX = `${SETTINGS_KEY}.unreadable-`;

/** The store key under which a settings value that could not be read is kept. */
export function unreadableSettingsKey(now: number = Date.now()): string {
  return `${UNREADABLE_SETTINGS_PREFIX}${now}`;
}

/** Whether a store key holds settings kept aside by `loadStoredSettings`. */
export const isUnreadableSettingsKey = (key: string): boolean =>
  key.startsWith(UNREADABLE_SETTINGS_PREFIX);

/** What the settings load gave: the record, and what had to be kept aside. */
export interface LoadedSettings {
  settings: SettingsRecord;
  /**
   * The store key under which the stored value was kept because it (or some
   * of its fields) could not be read; absent when everything was read.
   */
  keptAsideAs?: string;
  /** The fields that could not be read, or ["settings"] for a value that is no record. */
  unreadable: string[];
  /** The store's error text when the record in use could not be written; it must be saved again. */
  notSaved?: string;
}

/**
 * Reads the settings. When nothing is stored, the defaults are written and
 * returned; a stored record is completed with defaults in memory only (they
 * reach the store with the next save).
 *
 * A stored value is never silently replaced: when it is no record, or some
 * of its fields have the wrong type, it is first kept as it was under a key
 * of its own (`unreadableSettingsKey`), and the record that is used is
 * written at once, so the user is told about it at this start only.
 */
export async function loadStoredSettings(): Promise<LoadedSettings> {
  const stored = await appStore.get(SETTINGS_KEY);
  const read = sanitizeSettings(stored);
  const nothingStored = stored === undefined || stored === null;
  const unreadable = read ? read.ignored : nothingStored ? [] : [SETTINGS_KEY];
  if (read && unreadable.length === 0) return { settings: read.record, unreadable };
  const settings = read ? read.record : createDefaultSettings();
  let keptAsideAs: string | undefined;
  if (unreadable.length > 0) {
    keptAsideAs = unreadableSettingsKey();
    console.warn(`Settings that could not be read are kept as "${keptAsideAs}":`, unreadable);
    await appStore.set(keptAsideAs, stored);
  }
  const loaded = keptAsideAs ? { settings, keptAsideAs, unreadable } : { settings, unreadable };
  // The record is used whether or not it can be written now.
  try {
    await saveSettings(settings);
    return loaded;
  } catch (error) {
    console.error("Failed to save the settings read at start:", error);
    return { ...loaded, notSaved: errorText(error) };
  }
}

/** The settings record; see `loadStoredSettings`. */
export async function loadSettings(): Promise<SettingsRecord> {
  return (await loadStoredSettings()).settings;
}

/** Stores the whole record and saves the store file. */
export async function saveSettings(settings: SettingsRecord): Promise<void> {
  await appStore.set(SETTINGS_KEY, settings);
  await appStore.save();
}

export function getAppVersion(): string {
  return programVersion;
}
