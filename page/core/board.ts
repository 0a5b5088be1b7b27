// The board's state as one value, and the pure operations on it: what the
// board shows, how a changed widget list is split back into common and
// profile widgets, and the tab and profile operations. Each operation returns
// the new state and whether it must be stored (the guide and every other
// system profile live in memory only), or null when nothing changes.
import {
  createItemId,
  DEFAULT_PROFILE_ID,
  defaultProfiles,
  GENERAL_TAB_ID,
  isSystemProfile,
  MAX_USER_PROFILES,
  SETTINGS_TAB_ID,
  userProfiles,
  type Item,
  type Profile,
  type ProfileDataToSave,
  type Tab,
} from "../data/profiles";

export interface BoardState {
  /** The user profiles, in display order. */
  profiles: Profile[];
  /** The in-memory guide profile (a list, so more may follow). */
  systemProfiles: Profile[];
  activeProfileId: string;
  /** The shown tab, or `SETTINGS_TAB_ID` for the settings page. */
  activeTabId: string;
  commonTabs: Tab[];
  commonItems: Item[];
}

/** A new state, and whether the profile data must be written to the store. */
export interface BoardChange {
  board: BoardState;
  store: boolean;
}

export interface BoardView {
  isSystemProfileActive: boolean;
  activeProfile: Profile;
  /** The common tabs followed by the active profile's own tabs. */
  tabs: Tab[];
  /** The common widgets followed by the active profile's widgets. */
  items: Item[];
  currentTabItems: Item[];
  /** The shown tab; none on the settings page. */
  activeTab: Tab | undefined;
}

/** The profile shown: the active one, else the first user profile. */
export function resolveActiveProfile(board: BoardState): Profile {
  return (
    board.profiles.find((p) => p.id === board.activeProfileId) ??
    board.systemProfiles.find((p) => p.id === board.activeProfileId) ??
    board.profiles[0] ??
    defaultProfiles[0]
  );
}

export function isSystemProfileActive(board: BoardState): boolean {
  return board.systemProfiles.some((p) => p.id === board.activeProfileId);
}

export function viewBoard(board: BoardState): BoardView {
  const activeProfile = resolveActiveProfile(board);
  const tabs = [...board.commonTabs, ...activeProfile.tabs];
  const items = [...board.commonItems, ...activeProfile.items];
  return {
    isSystemProfileActive: isSystemProfileActive(board),
    activeProfile,
    tabs,
    items,
    currentTabItems: items.filter((i) => i.tabId === board.activeTabId),
    activeTab: tabs.find((t) => t.id === board.activeTabId),
  };
}

/**
 * The record `saveProfileData` stores for a state. Its widget ids are unique
 * (they were made so when the data was read, and every id made since is
 * new), which the record says: the next start need not make them so and
 * write the data again.
 */
export function storedPart(board: BoardState): ProfileDataToSave {
  return {
    profiles: board.profiles,
    activeProfileId: board.activeProfileId,
    commonTabs: board.commonTabs,
    commonItems: board.commonItems,
    isIdSanitized: true,
  };
}

/** The first tab of a profile ("general" when it has none). */
export function firstTabId(commonTabs: readonly Tab[], profile: Profile | undefined): string {
  return commonTabs[0]?.id ?? profile?.tabs[0]?.id ?? GENERAL_TAB_ID;
}

/**
 * The tab to show after switching to `profile`: the current one when that
 * profile shows it, else its first tab. The settings page counts as not shown.
 */
export function tabAfterSwitch(
  activeTabId: string,
  commonTabs: readonly Tab[],
  profile: Profile | undefined,
): string {
  const shown = [...commonTabs, ...(profile?.tabs ?? [])].some((t) => t.id === activeTabId);
  return shown ? activeTabId : firstTabId(commonTabs, profile);
}

/** Widgets of the common tab, and all others. */
export function splitItems(items: readonly Item[]): { common: Item[]; own: Item[] } {
  const common: Item[] = [];
  const own: Item[] = [];
  for (const item of items) (item.tabId === GENERAL_TAB_ID ? common : own).push(item);
  return { common, own };
}

/**
 * Replaces the profile shown (a user profile, or the guide in memory) with
 * `change` of it. Null when no profile of that id exists.
 */
function changeActiveProfile(
  board: BoardState,
  change: (profile: Profile) => Profile,
): BoardChange | null {
  const target = resolveActiveProfile(board);
  const replace = (list: Profile[]) => list.map((p) => (p.id === target.id ? change(p) : p));
  if (board.profiles.some((p) => p.id === target.id)) {
    return { board: { ...board, profiles: replace(board.profiles) }, store: true };
  }
  if (board.systemProfiles.some((p) => p.id === target.id)) {
    return { board: { ...board, systemProfiles: replace(board.systemProfiles) }, store: false };
  }
  return null;
}

/**
 * The one way widgets change: `items` is the whole combined list after the
 * change. Common widgets and the profile's own are stored apart; in the guide
 * only its own widgets change, in memory (it never touches common widgets).
 */
export function applyAllItems(board: BoardState, items: readonly Item[]): BoardChange {
  const { common, own } = splitItems(items);
  if (isSystemProfileActive(board)) {
    const guide = changeActiveProfile(board, (p) => ({ ...p, items: own }));
    return { board: guide?.board ?? board, store: false };
  }
  const changed = changeActiveProfile({ ...board, commonItems: common }, (p) => ({
    ...p,
    items: own,
  }));
  return changed ?? { board: { ...board, commonItems: common }, store: true };
}

/** Replaces the widget with the same id in place, or appends it. */
export function upsertItem(items: readonly Item[], item: Item): Item[] {
  const at = items.findIndex((i) => i.id === item.id);
  if (at < 0) return [...items, item];
  const next = [...items];
  next[at] = item;
  return next;
}

/** What the tab editor hands over: a tab record, every field optional. */
export type TabRecord = Partial<Tab>;

/** The fields of a tab that the tab editor shows, and a save replaces. */
const TAB_EDITOR_FIELDS = [
  "icon",
  "iconType",
  "customIconPath",
  "grayscaleIcon",
  "noHeader",
  "associatedProcess",
  "gridConfig",
] as const satisfies readonly (keyof Tab)[];

/**
 * A stored tab after the editor's save: the editor's fields come from the
 * record alone, so a field the record leaves out or empty is cleared rather
 * than kept; its id and any field the editor does not know stay.
 */
export function applyTabRecord(tab: Tab, record: TabRecord): Tab {
  const owned = new Set<string>(TAB_EDITOR_FIELDS);
  const kept = Object.entries(tab).filter(([field]) => !owned.has(field));
  const given = TAB_EDITOR_FIELDS.filter((field) => record[field] !== undefined).map(
    (field) => [field, record[field]] as const,
  );
  return {
    ...(Object.fromEntries([...kept, ...given]) as Partial<Tab>),
    id: tab.id,
    name: record.name ?? tab.name,
  };
}

/**
 * Saves the tab editor's record: over `editing` when it names a tab, else as a
 * new tab of the profile shown, which then opens. New tabs never become
 * common tabs. Null when the edited tab no longer exists.
 */
export function saveTabRecord(
  board: BoardState,
  editing: Tab | null | undefined,
  record: TabRecord,
  now: number = Date.now(),
): BoardChange | null {
  const system = isSystemProfileActive(board);
  if (editing) {
    if (editing.id === GENERAL_TAB_ID) {
      const commonTabs = board.commonTabs.map((t) =>
        t.id === GENERAL_TAB_ID ? applyTabRecord(t, record) : t,
      );
      return { board: { ...board, commonTabs }, store: !system };
    }
    if (!resolveActiveProfile(board).tabs.some((t) => t.id === editing.id)) return null;
    return changeActiveProfile(board, (p) => ({
      ...p,
      tabs: p.tabs.map((t) => (t.id === editing.id ? applyTabRecord(t, record) : t)),
    }));
  }
  const tab: Tab = {
    id: `tab_${now}`,
    name: record.name || "New Tab",
    icon: record.icon || "Folder",
    iconType: record.iconType ?? "preset",
    customIconPath: record.customIconPath,
    grayscaleIcon: record.grayscaleIcon,
    noHeader: record.noHeader,
    associatedProcess: record.associatedProcess,
    gridConfig: record.gridConfig,
  };
  const changed = changeActiveProfile(board, (p) => ({ ...p, tabs: [...p.tabs, tab] }));
  return changed && { ...changed, board: { ...changed.board, activeTabId: tab.id } };
}

/** A copy of a tab, where it went, and the new state. */
export interface TabDuplication extends BoardChange {
  copy: Tab;
  target: Profile;
  intoActive: boolean;
}

/**
 * Copies a tab with its widgets (new ids) to the end of a user profile. A copy
 * into the profile shown gets " (Copy)" after its name and opens. Null when the
 * target is not a user profile (the guide among them).
 */
export function duplicateTab(
  board: BoardState,
  tab: Tab,
  targetProfileId: string,
  now: number = Date.now(),
  random: () => number = Math.random,
): TabDuplication | null {
  const target = board.profiles.find((p) => p.id === targetProfileId);
  if (!target || isSystemProfile(target)) return null;
  const intoActive = targetProfileId === board.activeProfileId;
  const copy: Tab = {
    ...tab,
    id: `tab_${now}_${Math.floor(random() * 1000)}`,
    name: intoActive ? `${tab.name} (Copy)` : tab.name,
  };
  const source = tab.id === GENERAL_TAB_ID ? board.commonItems : resolveActiveProfile(board).items;
  const widgets = source
    .filter((i) => i.tabId === tab.id)
    .map((i, index) => ({ ...i, id: createItemId({ index, now, random }), tabId: copy.id }));
  const profiles = board.profiles.map((p) =>
    p.id === targetProfileId
      ? { ...p, tabs: [...p.tabs, copy], items: [...p.items, ...widgets] }
      : p,
  );
  const next = { ...board, profiles, activeTabId: intoActive ? copy.id : board.activeTabId };
  return { board: next, store: true, copy, target, intoActive };
}

/**
 * The sidebar's new order of all tabs becomes the order of the profile's own
 * tabs; common tabs keep their place. Tabs the profile does not own are left
 * out, and own tabs missing from the list keep their place at the end, so a
 * stale order can neither duplicate nor lose a tab.
 */
export function reorderTabs(board: BoardState, ordered: readonly Tab[]): BoardChange | null {
  return changeActiveProfile(board, (p) => {
    const own = new Map(p.tabs.map((t) => [t.id, t]));
    const next: Tab[] = [];
    for (const t of ordered) {
      const tab = own.get(t.id);
      if (tab && !next.includes(tab)) next.push(tab);
    }
    for (const t of p.tabs) if (!next.includes(t)) next.push(t);
    return { ...p, tabs: next };
  });
}

/**
 * Removes a tab of the profile shown and all its widgets; "general" stays.
 * When it was shown, "general" opens.
 */
export function removeTab(board: BoardState, tabId: string): BoardChange | null {
  if (tabId === GENERAL_TAB_ID) return null;
  if (!resolveActiveProfile(board).tabs.some((t) => t.id === tabId)) return null;
  const changed = changeActiveProfile(board, (p) => ({
    ...p,
    tabs: p.tabs.filter((t) => t.id !== tabId),
    items: p.items.filter((i) => i.tabId !== tabId),
  }));
  if (!changed) return null;
  const activeTabId = board.activeTabId === tabId ? GENERAL_TAB_ID : board.activeTabId;
  return { ...changed, board: { ...changed.board, activeTabId } };
}

// ---- Profiles ----

/** Makes a user profile the shown one; system profiles cannot be reached this way. */
export function switchProfile(board: BoardState, profileId: string): BoardState | null {
  if (profileId === board.activeProfileId) return null;
  const profile = board.profiles.find((p) => p.id === profileId && !isSystemProfile(p));
  if (!profile) return null;
  return {
    ...board,
    activeProfileId: profileId,
    activeTabId: tabAfterSwitch(board.activeTabId, board.commonTabs, profile),
  };
}

/** Whether another user profile may be added. */
export function canAddProfile(profiles: readonly Profile[]): boolean {
  return userProfiles(profiles).length < MAX_USER_PROFILES;
}

/** Appends a new empty profile and shows it; null at the limit of user profiles. */
export function addProfile(
  board: BoardState,
  name: string,
  now: number = Date.now(),
): BoardState | null {
  if (!canAddProfile(board.profiles)) return null;
  let id = `profile_${now}`;
  // Two additions within one millisecond would otherwise share an id.
  for (let n = 1; board.profiles.some((p) => p.id === id); n++) id = `profile_${now}_${n}`;
  const profile: Profile = { id, name, tabs: [], items: [] };
  return { ...board, profiles: [...board.profiles, profile], activeProfileId: id };
}

export function renameProfile(
  board: BoardState,
  profileId: string,
  name: string,
): BoardState | null {
  if (!board.profiles.some((p) => p.id === profileId)) return null;
  return {
    ...board,
    profiles: board.profiles.map((p) => (p.id === profileId ? { ...p, name } : p)),
  };
}

/**
 * Removes a user profile; the last one stays. When it was shown, the first
 * remaining profile opens, on the current tab when it shows that tab.
 */
export function deleteProfile(board: BoardState, profileId: string): BoardState | null {
  if (userProfiles(board.profiles).length <= 1) return null;
  if (!board.profiles.some((p) => p.id === profileId)) return null;
  const profiles = board.profiles.filter((p) => p.id !== profileId);
  if (board.activeProfileId !== profileId) return { ...board, profiles };
  const next = profiles[0];
  return {
    ...board,
    profiles,
    activeProfileId: next?.id ?? DEFAULT_PROFILE_ID,
    activeTabId: tabAfterSwitch(board.activeTabId, board.commonTabs, next),
  };
}

/**
 * Where the guide returns to: the remembered profile while it is still a user
 * profile, else the first user profile, else "profile_1"; on its current tab
 * when that profile shows it.
 */
export function leaveGuide(board: BoardState, profileBefore: string): BoardState {
  const users = userProfiles(board.profiles);
  const target =
    users.find((p) => p.id === profileBefore) ??
    users[0] ??
    ({ id: DEFAULT_PROFILE_ID, name: "", tabs: [], items: [] } as Profile);
  return {
    ...board,
    activeProfileId: target.id,
    activeTabId: tabAfterSwitch(board.activeTabId, board.commonTabs, target),
  };
}

/** Whether the settings page is what the main area shows. */
export const isSettingsPage = (tabId: string): boolean => tabId === SETTINGS_TAB_ID;
