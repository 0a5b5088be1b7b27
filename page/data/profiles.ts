// The board's content: user profiles with their own tabs and widgets (items),
// plus the common tab "general" whose widgets every profile shows. Stored
// under "profile_data"; older versions kept flat "tabs" and "items" lists.
import { isPlainObject } from "./settings";
import { appStore, errorText } from "./store";

export const PROFILE_DATA_KEY = "profile_data";
export const LEGACY_TABS_KEY = "tabs";
export const LEGACY_ITEMS_KEY = "items";

/** The common tab, first in every profile's tab list; never deleted. */
export const GENERAL_TAB_ID = "general";
/** Pseudo tab id under which the settings page is shown. */
export const SETTINGS_TAB_ID = "__settings__";
/** The first user profile, and the fallback profile id. */
export const DEFAULT_PROFILE_ID = "profile_1";
/** The in-memory guide profile and its tabs. */
export const GUIDE_PROFILE_ID = "system_guide";
export const GUIDE_TAB_ID = "guide_tab";
export const GUIDE_SHORTCUTS_TAB_ID = "guide_tab_shortcuts";
/** Reserved for system profiles, which are never stored. */
export const RESERVED_PROFILE_ID = "profile_guide";
export const SYSTEM_PROFILE_PREFIX = "system_";
/** The most user profiles that may exist. */
export const MAX_USER_PROFILES = 5;
/**
 * The most columns and rows a board has: every widget's cells lie within
 * them, so that no stored size makes the page lay out more than that.
 */
export const MAX_GRID_COLUMNS = 200;
export const MAX_GRID_ROWS = 10_000;

/** A tab's stored grid settings; every field may be missing. */
export interface StoredGridConfig {
  cols?: number;
  slotSize?: number;
  gap?: number;
  paddingX?: number;
  paddingY?: number;
  defaultWidgetWidth?: number;
  defaultWidgetHeight?: number;
  /** Older single padding value, standing for both paddings. */
  padding?: number;
}

export interface Tab {
  id: string;
  name: string;
  /** Preset icon name. */
  icon?: string;
  iconType?: "preset" | "custom";
  customIconPath?: string;
  grayscaleIcon?: boolean;
  noHeader?: boolean;
  /** Executable name whose coming to the front opens this tab. */
  associatedProcess?: string;
  gridConfig?: StoredGridConfig;
}

export type ItemType = "app" | "folder" | "url" | "text" | "image" | "color" | "audio" | "action";

/** The name of each kind of widget, as the item editor lists them. */
export const ITEM_TYPE_NAMES: readonly (readonly [ItemType, string])[] = [
  ["app", "Application/File"],
  ["folder", "Folder"],
  ["url", "URL (Website)"],
  ["text", "Text"],
  ["image", "Image"],
  ["audio", "Audio"],
  ["color", "Color Palette"],
  ["action", "LMX Action"],
];
export type SizeSetting = "small" | "medium" | "large" | "fill" | number;

export interface Item {
  id: string;
  tabId: string;
  type: ItemType;
  title: string;
  x: number;
  y: number;
  w: number;
  h: number;
  titleFontSize?: SizeSetting;
  titleWrap?: "wrap" | "nowrap";
  closeAfterAction?: boolean;
  targetPath?: string;
  clickAction?: string;
  textContent?: string;
  textAction?: "copy" | "copy-title" | "edit" | "notepad" | "none";
  fontSize?: number;
  colorValue?: string;
  colorFormat?: string;
  actionType?: "switch-profile" | "switch-tab" | "open-settings";
  targetProfileId?: string;
  targetTabId?: string;
  imageFit?: "cover" | "contain" | "fit-width" | "fit-height";
  preloadImage?: boolean;
  isPastedAsset?: boolean;
  iconType?: "auto" | "preset" | "custom" | "none";
  iconPreset?: string;
  customIconPath?: string;
  grayscaleIcon?: boolean;
  iconPosition?: "above" | "beside";
  iconSize?: SizeSetting;
}

export interface Profile {
  id: string;
  name: string;
  tabs: Tab[];
  items: Item[];
  hidden?: boolean;
  isSystem?: boolean;
}

export interface ProfileData {
  profiles: Profile[];
  activeProfileId: string;
  commonTabs: Tab[];
  commonItems: Item[];
  isIdSanitized?: boolean;
  /** Only in a load result that has just written the first-launch data. */
  isFirstLaunch?: boolean;
  /**
   * Only in a load result: the store key under which stored data that could
   * not be read (in part or at all) was kept.
   */
  keptAsideAs?: string;
  /**
   * Only in a load result: what the load repaired or made could not be
   * written (the store's error text); the data must be saved again.
   */
  notSaved?: string;
}

/** What callers hand to `saveProfileData`: the four board fields at least. */
export type ProfileDataToSave = Omit<
  ProfileData,
  "isIdSanitized" | "isFirstLaunch" | "keptAsideAs" | "notSaved"
> & {
  isIdSanitized?: boolean;
  isFirstLaunch?: boolean;
  keptAsideAs?: string;
  notSaved?: string;
};

export function isSystemProfile(profile: Pick<Profile, "id"> & { isSystem?: unknown }): boolean {
  return (
    profile.isSystem === true ||
    profile.id === RESERVED_PROFILE_ID ||
    (typeof profile.id === "string" && profile.id.startsWith(SYSTEM_PROFILE_PREFIX))
  );
}

/** Profiles that are the user's own: not the guide or any other system profile. */
export function userProfiles<P extends Pick<Profile, "id"> & { isSystem?: unknown }>(
  profiles: readonly P[],
): P[] {
  return profiles.filter((p) => !isSystemProfile(p));
}

const welcomeText =
  "Welcome to Lumarix (LMX)!\n" +
  "• [Ctrl+Shift+Space] : Toggle Show / Hide window\n" +
  "• Right-Click : Open context menus for background & widgets\n" +
  "• Switch to Edit Mode using the pencil icon button at the bottom-left (↙).\n" +
  '• Change settings via "Settings..." from the right-click menu or the gear icon (↙) in Edit Mode.\n' +
  "• In Edit Mode, drag and drop files to easily import them as widgets.\n";

export const defaultCommonTabs: readonly Tab[] = Object.freeze([
  Object.freeze({ id: GENERAL_TAB_ID, name: "General", icon: "LayoutGrid" }),
]);

export const defaultProfiles: readonly Profile[] = Object.freeze([
  Object.freeze({ id: DEFAULT_PROFILE_ID, name: "Profile 1: Default", tabs: [], items: [] }),
]);

export const defaultCommonItems: readonly Item[] = Object.freeze([
  Object.freeze<Item>({
    id: "item_initial_welcome",
    tabId: GENERAL_TAB_ID,
    type: "text",
    title: "Welcome to LMX!",
    textContent: welcomeText,
    textAction: "edit",
    fontSize: 13,
    x: 0,
    y: 0,
    w: 4,
    h: 2,
  }),
  Object.freeze<Item>({
    id: "item_initial_quick_import",
    tabId: GENERAL_TAB_ID,
    type: "text",
    title: "Quick Widget Import",
    textContent: "In Edit Mode:\nDrag and drop files to easily add them as widgets.",
    textAction: "copy",
    fontSize: 13,
    x: 0,
    y: 2,
    w: 4,
    h: 1,
  }),
]);

/** The data a factory reset starts from. */
export const resetCommonTabs = defaultCommonTabs;
export const resetCommonItems: readonly Item[] = Object.freeze([]);
export const resetProfiles = defaultProfiles;

// Fresh copies, so that nobody changes the constants through a loaded record.
const cloneTabs = (tabs: readonly Tab[]): Tab[] => tabs.map((t) => ({ ...t }));
const cloneItems = (items: readonly Item[]): Item[] => items.map((i) => ({ ...i }));
const cloneProfiles = (profiles: readonly Profile[]): Profile[] =>
  profiles.map((p) => ({ ...p, tabs: cloneTabs(p.tabs), items: cloneItems(p.items) }));

/**
 * The random part of an id: the base-36 digits after the point of a random
 * fraction, at most `digits` of them.
 */
export function randomIdPart(digits: number, random: () => number = Math.random): string {
  return random()
    .toString(36)
    .slice(2, 2 + digits);
}

/**
 * A new item id: "item_" + milliseconds + ("_" + index) + "_" + up to
 * `digits` random characters. Batch imports and tab duplication pass the index;
 * image and text paste use 7 digits.
 */
export function createItemId(
  options: { index?: number; digits?: number; now?: number; random?: () => number } = {},
): string {
  const { index, digits = 9, now = Date.now(), random = Math.random } = options;
  const indexPart = index === undefined ? "" : `_${index}`;
  return `item_${now}${indexPart}_${randomIdPart(digits, random)}`;
}

/**
 * Gives every item whose id was already seen a new id, walking the common
 * items first and then each profile's items in order; the first item with an
 * id keeps it. Order and every other field stay. Returns new lists.
 */
export function deduplicateItemIds(
  commonItems: readonly Item[],
  profiles: readonly Profile[],
  newId: () => string = createItemId,
): { commonItems: Item[]; profiles: Profile[] } {
  const seen = new Set<string>();
  const fix = (item: Item): Item => {
    if (!isPlainObject(item)) return item;
    if (!seen.has(item.id)) {
      seen.add(item.id);
      return item;
    }
    // A clash with a seen id is only possible within one millisecond; retry,
    // and after a few tries add a counter so that the loop always ends.
    let id = newId();
    for (let attempt = 1; seen.has(id); attempt++) {
      id = attempt < 8 ? newId() : `${newId()}${attempt}`;
    }
    seen.add(id);
    return { ...item, id };
  };
  const fixedCommon = commonItems.map(fix);
  const fixedProfiles = profiles.map((p) => ({ ...p, items: p.items.map(fix) }));
  return { commonItems: fixedCommon, profiles: fixedProfiles };
}

const listOr = <T>(value: unknown, fallback: () => T[]): T[] =>
  Array.isArray(value) ? (value as T[]) : fallback();

// ---- Reading stored records -------------------------------------------------

type FieldKind = "string" | "boolean" | "number" | "size" | "object";

/** Optional fields of an item, a tab and a profile, with the type each must have. */
const itemFields: Readonly<Record<string, FieldKind>> = {
  titleFontSize: "size",
  titleWrap: "string",
  closeAfterAction: "boolean",
  targetPath: "string",
  clickAction: "string",
  textContent: "string",
  textAction: "string",
  fontSize: "number",
  colorValue: "string",
  colorFormat: "string",
  actionType: "string",
  targetProfileId: "string",
  targetTabId: "string",
  imageFit: "string",
  preloadImage: "boolean",
  isPastedAsset: "boolean",
  iconType: "string",
  iconPreset: "string",
  customIconPath: "string",
  grayscaleIcon: "boolean",
  iconPosition: "string",
  iconSize: "size",
};
const tabFields: Readonly<Record<string, FieldKind>> = {
  icon: "string",
  iconType: "string",
  customIconPath: "string",
  grayscaleIcon: "boolean",
  noHeader: "boolean",
  associatedProcess: "string",
  gridConfig: "object",
};
const profileFields: Readonly<Record<string, FieldKind>> = {
  hidden: "boolean",
  isSystem: "boolean",
};

const isFiniteNumber = (value: unknown): value is number =>
  typeof value === "number" && Number.isFinite(value);

function hasKind(value: unknown, kind: FieldKind): boolean {
  switch (kind) {
    case "number":
      return isFiniteNumber(value);
    case "size":
      return typeof value === "string" || isFiniteNumber(value);
    case "object":
      return isPlainObject(value);
    default:
      return typeof value === kind;
  }
}

/** Sets a member even when its name is "__proto__" (JSON may carry one). */
function define(target: Record<string, unknown>, key: string, value: unknown): void {
  Object.defineProperty(target, key, {
    value,
    enumerable: true,
    writable: true,
    configurable: true,
  });
}

/**
 * Where a record is read: the path of the entry ("profiles[0].items[3]")
 * and the list of what could not be read, which the readers add to.
 */
export interface ReadContext {
  path: string;
  problems: string[];
}

/**
 * A copy of `stored` with the `required` texts checked (a missing or
 * wrong-typed one makes the entry unreadable: null), the `texts` read as
 * texts ("" when wrong or missing), and optional `fields` of the wrong type
 * left out. Null members count as absent. Every loss is noted in `ctx`.
 */
function readRecord(
  stored: unknown,
  required: readonly string[],
  texts: readonly string[],
  fields: Readonly<Record<string, FieldKind>>,
  ctx: ReadContext,
): Record<string, unknown> | null {
  if (!isPlainObject(stored)) {
    ctx.problems.push(`${ctx.path}: not an object`);
    return null;
  }
  for (const key of required) {
    if (typeof stored[key] !== "string") {
      ctx.problems.push(`${ctx.path}: no text "${key}"`);
      return null;
    }
  }
  const out: Record<string, unknown> = {};
  for (const [key, value] of Object.entries(stored)) {
    if (value === null) continue;
    const kind = fields[key];
    if (kind !== undefined && !hasKind(value, kind)) {
      ctx.problems.push(`${ctx.path}.${key}: wrong type`);
      continue;
    }
    define(out, key, value);
  }
  for (const key of texts) {
    if (out[key] === undefined) {
      out[key] = "";
    } else if (typeof out[key] !== "string") {
      ctx.problems.push(`${ctx.path}.${key}: wrong type`);
      out[key] = "";
    }
  }
  return out;
}

/** Reads the entries of a stored list one by one, skipping unreadable ones. */
function readList<T>(
  stored: unknown,
  readEntry: (entry: unknown, ctx: ReadContext) => T | null,
  ctx: ReadContext,
): T[] {
  if (stored === undefined || stored === null) return [];
  if (!Array.isArray(stored)) {
    ctx.problems.push(`${ctx.path}: not a list`);
    return [];
  }
  const out: T[] = [];
  stored.forEach((entry: unknown, index) => {
    const read = readEntry(entry, { path: `${ctx.path}[${index}]`, problems: ctx.problems });
    if (read !== null) out.push(read);
  });
  return out;
}

/**
 * A stored item as the page can use it, or null when it cannot be read (not
 * an object, or `id`, `tabId` or `type` not a text). A title that is not a
 * text reads as ""; cells that are not numbers as 0 (sizes as 1); optional
 * fields of the wrong type are left out. Every loss is noted in `ctx`.
 * Cells beyond the grid's most columns and rows are brought back within
 * them (the item is kept, at the grid's far edge).
 */
export function readItem(stored: unknown, ctx: ReadContext): Item | null {
  const item = readRecord(stored, ["id", "tabId", "type"], ["title"], itemFields, ctx);
  if (!item) return null;
  const cells = [
    ["x", 0],
    ["y", 0],
    ["w", 1],
    ["h", 1],
  ] as const;
  for (const [key, fallback] of cells) {
    if (!isFiniteNumber(item[key])) {
      if (item[key] !== undefined) ctx.problems.push(`${ctx.path}.${key}: wrong type`);
      item[key] = fallback;
    }
  }
  const within = (start: "x" | "y", span: "w" | "h", most: number) => {
    item[start] = Math.min(item[start] as number, most - 1);
    item[span] = Math.min(
      item[span] as number,
      most - Math.max(0, Math.floor(item[start] as number)),
    );
  };
  within("x", "w", MAX_GRID_COLUMNS);
  within("y", "h", MAX_GRID_ROWS);
  return item as unknown as Item;
}

/** A stored tab, or null without a text `id`; see `readItem`. */
export function readTab(stored: unknown, ctx: ReadContext): Tab | null {
  return readRecord(stored, ["id"], ["name"], tabFields, ctx) as unknown as Tab | null;
}

/** A stored profile with its tabs and items read one by one, or null without a text `id`. */
export function readProfile(stored: unknown, ctx: ReadContext): Profile | null {
  const p = readRecord(stored, ["id"], ["name"], profileFields, ctx);
  if (!p) return null;
  p.tabs = readList(p.tabs, readTab, { path: `${ctx.path}.tabs`, problems: ctx.problems });
  p.items = readList(p.items, readItem, { path: `${ctx.path}.items`, problems: ctx.problems });
  return p as unknown as Profile;
}

/** What a stored "profile_data" value gave. */
export type StoredProfileData =
  /** Nothing stored, or no profiles: the caller migrates or starts afresh. */
  | { kind: "absent" }
  /** Stored, but of another shape: nothing of it can be used. */
  | { kind: "unreadable"; reason: string }
  | {
      kind: "read";
      data: ProfileData;
      /** The data must be written back (ids were made unique, or entries skipped). */
      write: boolean;
      /** What could not be read and was skipped; empty when everything was read. */
      problems: string[];
    };

/**
 * Reads a stored "profile_data" value entry by entry: system profiles are
 * dropped, entries that cannot be read are skipped one by one (and named in
 * `problems`), and item ids are made unique once unless the record says they
 * are. A value that is not an object, or whose `profiles` is not a list, is
 * unreadable; one without profiles is absent. Pure; used at load and by
 * anything that takes board data from outside.
 */
export function readProfileData(
  stored: unknown,
  newId: () => string = createItemId,
): StoredProfileData {
  if (stored === undefined || stored === null) return { kind: "absent" };
  if (!isPlainObject(stored)) return { kind: "unreadable", reason: "not an object" };
  if (stored.profiles === undefined || stored.profiles === null) return { kind: "absent" };
  if (!Array.isArray(stored.profiles)) {
    return { kind: "unreadable", reason: "its profiles are not a list" };
  }
  if (stored.profiles.length === 0) return { kind: "absent" };
  const problems: string[] = [];
  const read = readList(stored.profiles, readProfile, { path: "profiles", problems });
  const kept = read.filter((p) => !isSystemProfile(p));
  const profiles = kept.length > 0 ? kept : cloneProfiles(defaultProfiles);
  const activeProfileId = profiles.some((p) => p.id === stored.activeProfileId)
    ? (stored.activeProfileId as string)
    : profiles[0].id;
  const commonTabs =
    stored.commonTabs === undefined || stored.commonTabs === null
      ? cloneTabs(defaultCommonTabs)
      : readList(stored.commonTabs, readTab, { path: "commonTabs", problems });
  const commonItems = readList(stored.commonItems, readItem, { path: "commonItems", problems });
  if (stored.isIdSanitized === true) {
    return {
      kind: "read",
      data: { profiles, activeProfileId, commonTabs, commonItems, isIdSanitized: true },
      write: problems.length > 0,
      problems,
    };
  }
  const unique = deduplicateItemIds(commonItems, profiles, newId);
  return {
    kind: "read",
    data: {
      profiles: unique.profiles,
      activeProfileId,
      commonTabs,
      commonItems: unique.commonItems,
      isIdSanitized: true,
    },
    write: true,
    problems,
  };
}

/**
 * Builds the board data from an older store that kept flat "tabs" and
 * "items" lists (either may be absent). The tab "general" becomes the common
 * tab, the others the first profile's; items follow their tab.
 */
export function migrateLegacyData(tabs: unknown, items: unknown): ProfileData {
  let commonTabs = cloneTabs(defaultCommonTabs);
  let commonItems = cloneItems(defaultCommonItems);
  let profileTabs: Tab[] = [];
  let profileItems: Item[] = [];
  // The older keys stay in the store untouched: what cannot be read is
  // skipped here and not lost.
  const ignored: ReadContext = { path: LEGACY_TABS_KEY, problems: [] };
  const tabList = readList(
    listOr(tabs, () => []),
    readTab,
    ignored,
  );
  const itemList = readList(
    listOr(items, () => []),
    readItem,
    { ...ignored, path: LEGACY_ITEMS_KEY },
  );
  if (tabList.length > 0) {
    const general = tabList.find((t) => t.id === GENERAL_TAB_ID);
    if (general) commonTabs = [general];
    profileTabs = tabList.filter((t) => t.id !== GENERAL_TAB_ID);
  }
  if (itemList.length > 0) {
    commonItems = itemList.filter((i) => i.tabId === GENERAL_TAB_ID);
    profileItems = itemList.filter((i) => i.tabId !== GENERAL_TAB_ID);
  }
  const profile: Profile = {
    id: DEFAULT_PROFILE_ID,
    name: "Profile 1: Default",
    tabs: profileTabs,
    items: profileItems,
  };
  const unique = deduplicateItemIds(commonItems, [profile]);
  return {
    profiles: unique.profiles,
    activeProfileId: DEFAULT_PROFILE_ID,
    commonTabs,
    commonItems: unique.commonItems,
    isIdSanitized: true,
  };
}

/** The data of a first launch. */
export function firstLaunchData(): ProfileData {
  return {
    profiles: cloneProfiles(defaultProfiles),
    activeProfileId: DEFAULT_PROFILE_ID,
    commonTabs: cloneTabs(defaultCommonTabs),
    commonItems: cloneItems(defaultCommonItems),
    isIdSanitized: true,
  };
}

const UNREADABLE_DATA_PREFIX = `${PROFILE_DATA_KEY}.unreadable-`;

/** The store key under which board data that could not be read is kept. */
export function unreadableDataKey(now: number = Date.now()): string {
  return `${UNREADABLE_DATA_PREFIX}${now}`;
}

/** Whether a store key holds board data kept aside by `loadProfileData`. */
export const isUnreadableDataKey = (key: string): boolean => key.startsWith(UNREADABLE_DATA_PREFIX);

/**
 * Reads the board data. Stored data is cleaned of system profiles and of
 * entries that cannot be read (its item ids made unique once, written back);
 * without it the older keys are migrated, or on first launch the defaults
 * written (`isFirstLaunch` set).
 *
 * Stored data is never silently replaced: when entries had to be skipped, or
 * the data cannot be read at all, the value as it was stored is first kept
 * under a key of its own (`unreadableDataKey`), named in the result's
 * `keptAsideAs` so the page can tell the user.
 */
export async function loadProfileData(): Promise<ProfileData> {
  const stored = await appStore.get(PROFILE_DATA_KEY);
  const read = readProfileData(stored);
  let keptAsideAs: string | undefined;
  const keepAside = async (why: string) => {
    keptAsideAs = unreadableDataKey();
    console.warn(`The board data could not be read (${why}); it is kept as "${keptAsideAs}".`);
    await appStore.set(keptAsideAs, stored);
  };
  // What was read is shown whether or not it can be written now: a write
  // that fails is named in the result, for the caller to try again.
  const written = async (data: ProfileData): Promise<ProfileData> => {
    const result = keptAsideAs ? { ...data, keptAsideAs } : data;
    try {
      await saveProfileData(data);
      return result;
    } catch (error) {
      console.error("Failed to save the board data read at start:", error);
      return { ...result, notSaved: errorText(error) };
    }
  };
  if (read.kind === "read") {
    if (read.problems.length > 0) await keepAside(read.problems.join("; "));
    if (read.write) return written(read.data);
    return keptAsideAs ? { ...read.data, keptAsideAs } : read.data;
  }
  if (read.kind === "unreadable") await keepAside(read.reason);
  const tabs = await appStore.get(LEGACY_TABS_KEY);
  const items = await appStore.get(LEGACY_ITEMS_KEY);
  if (tabs != null || items != null) return written(migrateLegacyData(tabs, items));
  const data = await written(firstLaunchData());
  // Data that could not be read is no first launch: the guide stays closed.
  return keptAsideAs ? data : { ...data, isFirstLaunch: true };
}

/**
 * Stores the board data without its system profiles (the guide lives in
 * memory only) and saves the store file.
 */
export async function saveProfileData(data: ProfileDataToSave): Promise<void> {
  await appStore.set(PROFILE_DATA_KEY, profileDataRecord(data));
  await appStore.save();
}

/** The value stored under "profile_data" for `data`: no system profiles, no load notes. */
export function profileDataRecord(data: ProfileDataToSave): ProfileDataToSave {
  const { isFirstLaunch, keptAsideAs, notSaved, ...rest } = data;
  void isFirstLaunch;
  void keptAsideAs;
  void notSaved;
  return { ...rest, profiles: userProfiles(data.profiles) };
}
