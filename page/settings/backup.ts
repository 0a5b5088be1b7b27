// The backup file: one JSON document with the settings record and every user
// profile with its tabs and widgets. Building it, checking one read back from
// disk (every field the page uses is checked by type; entries that cannot be
// used are left out one by one), and planning what a restore writes.
import {
  createItemId,
  deduplicateItemIds,
  DEFAULT_PROFILE_ID,
  defaultCommonTabs,
  defaultProfiles,
  GENERAL_TAB_ID,
  isSystemProfile,
  MAX_USER_PROFILES,
  readItem,
  readTab,
  userProfiles,
  type Item,
  type ItemType,
  type Profile,
  type ReadContext,
  type Tab,
} from "../data/profiles";
import {
  createDefaultSettings,
  getAppVersion,
  isPlainObject,
  sanitizeSettings,
  type SettingsRecord,
} from "../data/settings";

export const BACKUP_FORMAT = "lmx_backup";
/** The version of the file layout written by this program. */
export const backupFormatVersion = 1;

/** The board part of a backup, members in the order they are written. */
export interface BackupProfileData {
  profiles: Profile[];
  activeProfileId: string;
  commonTabs: Tab[];
  commonItems: Item[];
}

export interface BackupFile {
  format: typeof BACKUP_FORMAT;
  version: number;
  appVersion: string;
  /** ISO 8601 in UTC with milliseconds. */
  exportedAt: string;
  data: {
    settings: SettingsRecord;
    profileData: BackupProfileData;
  };
}

/** A backup read from a file and checked, with what the file held. */
export interface ImportedBackup extends BackupFile {
  /** Which of the two parts the file holds; a missing part cannot be restored. */
  holds: { settings: boolean; profiles: boolean };
  /** User profiles past the most there may be, left out of the restore. */
  profilesLeftOut: number;
  /**
   * Widgets the file held that could not be read (an unknown type, a field of
   * the wrong type): how many, by profile (`null` for the common tabs).
   */
  widgetsLeftOut: { profileName: string | null; count: number }[];
}

/** The messages of the errors `validateBackup` throws. */
export type BackupProblem = "invalid_format" | "unsupported_format";

// ---- Export -------------------------------------------------------------------

/** Builds the file for the current settings and board (system profiles left out). */
export function buildBackup(
  settings: SettingsRecord,
  board: BackupProfileData,
  now: Date = new Date(),
): BackupFile {
  const profiles = userProfiles(board.profiles);
  const activeProfileId = profiles.some((p) => p.id === board.activeProfileId)
    ? board.activeProfileId
    : (profiles[0]?.id ?? DEFAULT_PROFILE_ID);
  return {
    format: BACKUP_FORMAT,
    version: backupFormatVersion,
    appVersion: getAppVersion(),
    exportedAt: now.toISOString(),
    data: {
      settings,
      profileData: {
        profiles,
        activeProfileId,
        commonTabs: board.commonTabs,
        commonItems: board.commonItems,
      },
    },
  };
}

/** The file's text: two-space indentation, no byte-order mark. */
export const backupText = (backup: BackupFile): string => JSON.stringify(backup, null, 2);

const two = (n: number) => String(n).padStart(2, "0");

/** "lmx_backup_YYYYMMDD_HHMMSS.json" in local time. */
export function backupFileName(now: Date = new Date()): string {
  const date = `${now.getFullYear()}${two(now.getMonth() + 1)}${two(now.getDate())}`;
  const time = `${two(now.getHours())}${two(now.getMinutes())}${two(now.getSeconds())}`;
  return `lmx_backup_${date}_${time}.json`;
}

// ---- Import -------------------------------------------------------------------

const itemTypes: ReadonlySet<string> = new Set<ItemType>([
  "app",
  "folder",
  "url",
  "text",
  "image",
  "color",
  "audio",
  "action",
]);

/** The farthest cell a restored widget may start at, and its largest span. */
export const MAX_ITEM_CELL = 1000;
export const MAX_ITEM_SPAN = 100;

const numberWithin = (value: unknown, min: number, max: number): boolean =>
  typeof value === "number" && Number.isFinite(value) && value >= min && value <= max;

/**
 * Whether a value may stand as a widget: texts `id` and `tabId`, a known
 * `type`, a place `x`, `y` from 0 and a size `w`, `h` from 1, all finite and
 * within bounds a board can show.
 */
export function isValidItem(value: unknown): boolean {
  if (!isPlainObject(value)) return false;
  const { id, tabId, type, x, y, w, h } = value;
  return (
    typeof id === "string" &&
    typeof tabId === "string" &&
    typeof type === "string" &&
    itemTypes.has(type) &&
    numberWithin(x, 0, MAX_ITEM_CELL) &&
    numberWithin(y, 0, MAX_ITEM_CELL) &&
    numberWithin(w, 1, MAX_ITEM_SPAN) &&
    numberWithin(h, 1, MAX_ITEM_SPAN)
  );
}

function fail(message: BackupProblem): never {
  throw new Error(message);
}

/** A member that must be a list when present: absent gives an empty list. */
function listMember(record: Record<string, unknown>, key: string): unknown[] {
  const value = record[key];
  if (value === undefined || value === null) return [];
  if (!Array.isArray(value)) fail("invalid_format");
  return value;
}

/** A member that must be an object when present: absent gives undefined. */
function objectMember(
  record: Record<string, unknown>,
  key: string,
): Record<string, unknown> | undefined {
  const value = record[key];
  if (value === undefined || value === null) return undefined;
  if (!isPlainObject(value)) fail("invalid_format");
  return value;
}

/** Widgets that pass `isValidItem`, with their optional fields read by type. */
function readItems(list: unknown[], ctx: ReadContext): Item[] {
  const out: Item[] = [];
  for (const entry of list) {
    const item = isValidItem(entry) ? readItem(entry, ctx) : null;
    if (item) out.push(item);
  }
  return out;
}

/** Tabs with a text id, the first of each id; `needsName` also asks for a text name. */
function readTabs(
  list: unknown[],
  needsName: boolean,
  taken: ReadonlySet<string>,
  ctx: ReadContext,
): Tab[] {
  const seen = new Set(taken);
  const out: Tab[] = [];
  for (const entry of list) {
    if (needsName && !(isPlainObject(entry) && typeof entry.name === "string")) continue;
    const tab = readTab(entry, ctx);
    if (!tab || seen.has(tab.id)) continue;
    seen.add(tab.id);
    out.push(tab);
  }
  return out;
}

/**
 * The profiles of a backup: user profiles with a text id, the first of each
 * id, each made of exactly its id, name, tabs and widgets. Returns all that
 * can be read; the caller keeps the most there may be.
 */
function readProfiles(list: unknown[], commonTabIds: ReadonlySet<string>, ctx: ReadContext) {
  const seen = new Set<string>();
  const out: { profile: Profile; itemsLeftOut: number }[] = [];
  for (const entry of list) {
    if (!isPlainObject(entry) || typeof entry.id !== "string") continue;
    if (isSystemProfile({ id: entry.id, isSystem: entry.isSystem }) || seen.has(entry.id)) {
      continue;
    }
    seen.add(entry.id);
    const tabs = Array.isArray(entry.tabs) ? entry.tabs : [];
    const items = Array.isArray(entry.items) ? entry.items : [];
    const readable = readItems(items, ctx);
    out.push({
      profile: {
        id: entry.id,
        name: typeof entry.name === "string" ? entry.name : "Unknown Profile",
        // A profile's tab never takes the place of a common one.
        tabs: readTabs(tabs, false, commonTabIds, ctx),
        items: readable,
      },
      itemsLeftOut: items.length - readable.length,
    });
  }
  return out;
}

/**
 * Checks a parsed backup file and gives it in the form the restore uses.
 * Throws "invalid_format" for anything but an object, for a file whose
 * `data`, settings, board data or lists are of another type, and for one that
 * holds neither settings nor board data; "unsupported_format" for another
 * format name. Entries that cannot be used are left out one by one.
 */
export function validateBackup(
  parsed: unknown,
  now: () => Date = () => new Date(),
): ImportedBackup {
  if (!isPlainObject(parsed)) fail("invalid_format");
  if (parsed.format !== BACKUP_FORMAT) fail("unsupported_format");
  const data = objectMember(parsed, "data") ?? {};
  const storedSettings = objectMember(data, "settings");
  const storedBoard = objectMember(data, "profileData");
  if (!storedSettings && !storedBoard) fail("invalid_format");

  // Settings are read field by field over the defaults, as at every start.
  const settings = sanitizeSettings(storedSettings)?.record ?? createDefaultSettings();

  const board = storedBoard ?? {};
  const ctx: ReadContext = { path: "data.profileData", problems: [] };
  const commonTabs = readTabs(listMember(board, "commonTabs"), true, new Set(), ctx);
  // The common tab "general" is always there: the board and its widgets need it.
  if (!commonTabs.some((t) => t.id === GENERAL_TAB_ID)) {
    commonTabs.unshift({ ...defaultCommonTabs[0] });
  }
  const storedCommonItems = listMember(board, "commonItems");
  const commonItems = readItems(storedCommonItems, ctx);
  const commonTabIds = new Set(commonTabs.map((t) => t.id));
  const allProfiles = readProfiles(listMember(board, "profiles"), commonTabIds, ctx);
  const kept = allProfiles.slice(0, MAX_USER_PROFILES);
  const profiles = kept.map((entry) => entry.profile);
  const widgetsLeftOut = [
    { profileName: null, count: storedCommonItems.length - commonItems.length },
    ...kept.map((entry) => ({ profileName: entry.profile.name, count: entry.itemsLeftOut })),
  ].filter((entry) => entry.count > 0);
  const activeProfileId =
    typeof board.activeProfileId === "string" ? board.activeProfileId : DEFAULT_PROFILE_ID;

  const text = (value: unknown) => (typeof value === "string" && value !== "" ? value : null);
  return {
    format: BACKUP_FORMAT,
    version: backupFormatVersion,
    appVersion: text(parsed.appVersion) ?? "0.0.0",
    exportedAt: text(parsed.exportedAt) ?? now().toISOString(),
    data: {
      settings,
      profileData: { profiles, activeProfileId, commonTabs, commonItems },
    },
    holds: { settings: storedSettings !== undefined, profiles: storedBoard !== undefined },
    profilesLeftOut: allProfiles.length - profiles.length,
    widgetsLeftOut,
  };
}

/**
 * What the user reads after a restore: that it succeeded and, when board data
 * was restored, how many widgets of the file were left out and from where.
 */
export function restoreSummary(
  t: (key: string) => string,
  backup: Pick<ImportedBackup, "widgetsLeftOut">,
  restoredProfiles: boolean,
): string {
  const done = t("settings.backup.import_success");
  const leftOut = restoredProfiles ? backup.widgetsLeftOut : [];
  if (leftOut.length === 0) return done;
  const count = leftOut.reduce((sum, entry) => sum + entry.count, 0);
  const where = leftOut
    .map((entry) => `${entry.profileName ?? t("settings.backup.common_tabs")}: ${entry.count}`)
    .join(", ");
  return `${done}\n${t("settings.backup.widgets_left_out")
    .replace("{count}", String(count))
    .replace("{where}", where)}`;
}

/** Every tab id of a backup: the common tabs first, then each profile's in order. */
export function backupTabIds(backup: BackupFile): string[] {
  const { commonTabs, profiles } = backup.data.profileData;
  return [...commonTabs.map((t) => t.id), ...profiles.flatMap((p) => p.tabs.map((t) => t.id))];
}

// ---- Restore ------------------------------------------------------------------

/** What the user chose in the restore dialog. */
export interface RestoreChoice {
  settings: boolean;
  profiles: boolean;
  /** The tabs to keep, with their widgets. */
  tabIds: readonly string[];
}

/** The board a restore writes, and the tab it opens. */
export interface RestoredBoard {
  profiles: Profile[];
  activeProfileId: string;
  commonTabs: Tab[];
  commonItems: Item[];
  activeTabId: string;
}

/**
 * The board a restore puts in place: the chosen tabs with their widgets
 * (widgets of other tabs are dropped), widget ids made unique across the
 * whole board, the default profile when none is left, the backup's active
 * profile when it was kept (else the first), and the tab shown now when that
 * profile has it (else its first tab).
 */
export function planBoardRestore(
  backup: BackupFile,
  tabIds: readonly string[],
  currentTabId: string,
  newId: () => string = createItemId,
): RestoredBoard {
  const keep = new Set(tabIds);
  const source = backup.data.profileData;
  const onKeptTab = (item: Item) => keep.has(item.tabId);
  const filtered = source.profiles
    .filter((p) => !isSystemProfile(p))
    .map((p) => ({
      id: p.id,
      name: p.name,
      tabs: p.tabs.filter((t) => keep.has(t.id)),
      items: p.items.filter(onKeptTab),
    }));
  const commonTabs = source.commonTabs.filter((t) => keep.has(t.id) || t.id === GENERAL_TAB_ID);
  const unique = deduplicateItemIds(source.commonItems.filter(onKeptTab), filtered, newId);
  const profiles =
    unique.profiles.length > 0
      ? unique.profiles
      : defaultProfiles.map((p) => ({ ...p, tabs: [...p.tabs], items: [...p.items] }));
  const active = profiles.find((p) => p.id === source.activeProfileId) ?? profiles[0];
  const shown = [...commonTabs, ...active.tabs];
  const activeTabId = shown.some((t) => t.id === currentTabId)
    ? currentTabId
    : (shown[0]?.id ?? GENERAL_TAB_ID);
  return {
    profiles,
    activeProfileId: active.id,
    commonTabs,
    commonItems: unique.commonItems,
    activeTabId,
  };
}
