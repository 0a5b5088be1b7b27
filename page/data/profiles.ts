// The board's content: user profiles with their own tabs and widgets (items),
// plus the common tab "general" whose widgets every profile shows. Stored
// under "profile_data"; older versions kept flat "tabs" and "items" lists.
import { isPlainObject } from "./settings";
import { appStore } from "./store";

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
}

/** What callers hand to `saveProfileData`: the four board fields at least. */
export type ProfileDataToSave = Omit<ProfileData, "isIdSanitized" | "isFirstLaunch"> & {
  isIdSanitized?: boolean;
  isFirstLaunch?: boolean;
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

/** A stored profile as the page uses it: lists always present. */
function loadedProfile(stored: Record<string, unknown>): Profile {
  return {
    ...(stored as unknown as Profile),
    tabs: listOr<Tab>(stored.tabs, () => []),
    items: listOr<Item>(stored.items, () => []),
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
  const tabList = listOr<Tab>(tabs, () => []).filter(isPlainObject) as Tab[];
  const itemList = listOr<Item>(items, () => []).filter(isPlainObject) as Item[];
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

/**
 * Interprets a stored "profile_data" value. Returns null when it holds no
 * profiles (the caller then migrates or starts afresh); otherwise the data
 * and whether it must be written back (ids were de-duplicated).
 */
export function readStoredProfileData(
  stored: unknown,
  newId: () => string = createItemId,
): { data: ProfileData; write: boolean } | null {
  if (!isPlainObject(stored) || !Array.isArray(stored.profiles) || stored.profiles.length === 0) {
    return null;
  }
  const kept = (stored.profiles as unknown[])
    .filter(isPlainObject)
    .filter((p) => !isSystemProfile(p as unknown as Profile))
    .map(loadedProfile);
  const profiles = kept.length > 0 ? kept : cloneProfiles(defaultProfiles);
  const activeProfileId = profiles.some((p) => p.id === stored.activeProfileId)
    ? (stored.activeProfileId as string)
    : profiles[0].id;
  const commonTabs = listOr<Tab>(stored.commonTabs, () => cloneTabs(defaultCommonTabs));
  const commonItems = listOr<Item>(stored.commonItems, () => []);
  if (stored.isIdSanitized === true) {
    return {
      data: { profiles, activeProfileId, commonTabs, commonItems, isIdSanitized: true },
      write: false,
    };
  }
  const unique = deduplicateItemIds(commonItems, profiles, newId);
  return {
    data: {
      profiles: unique.profiles,
      activeProfileId,
      commonTabs,
      commonItems: unique.commonItems,
      isIdSanitized: true,
    },
    write: true,
  };
}

/**
 * Reads the board data. Stored data is cleaned of system profiles (and its
 * item ids made unique once, written back); without it the older keys are
 * migrated, or on first launch the defaults written (`isFirstLaunch` set).
 */
export async function loadProfileData(): Promise<ProfileData> {
  const stored = await appStore.get(PROFILE_DATA_KEY);
  const read = readStoredProfileData(stored);
  if (read) {
    if (read.write) await saveProfileData(read.data);
    return read.data;
  }
  const tabs = await appStore.get(LEGACY_TABS_KEY);
  const items = await appStore.get(LEGACY_ITEMS_KEY);
  if (tabs != null || items != null) {
    const migrated = migrateLegacyData(tabs, items);
    await appStore.set(PROFILE_DATA_KEY, migrated);
    await appStore.save();
    return migrated;
  }
  const data = firstLaunchData();
  await appStore.set(PROFILE_DATA_KEY, data);
  await appStore.save();
  return { ...data, isFirstLaunch: true };
}

/**
 * Stores the board data without its system profiles (the guide lives in
 * memory only) and saves the store file.
 */
export async function saveProfileData(data: ProfileDataToSave): Promise<void> {
  const { isFirstLaunch, ...rest } = data;
  void isFirstLaunch;
  const record = { ...rest, profiles: userProfiles(data.profiles) };
  await appStore.set(PROFILE_DATA_KEY, record);
  await appStore.save();
}
