// What the page does once at start: read the board and the settings, hand
// the stored always-on-top state and global shortcut to the host, and build
// the guide. Host failures are logged and the page goes on; a store failure
// rejects, and the root component shows it.
import { invoke, pluginCmd } from "../shell/bridge";
import { message } from "../shell/dialog";
import { firstTabId, resolveActiveProfile, type BoardState } from "./board";
import { buildSystemProfiles } from "./guide";
import {
  DEFAULT_PROFILE_ID,
  GUIDE_PROFILE_ID,
  GUIDE_TAB_ID,
  GENERAL_TAB_ID,
  loadProfileData,
  userProfiles,
  type Item,
  type ProfileData,
} from "../data/profiles";
import { loadStoredSettings, type LoadedSettings, type SettingsRecord } from "../data/settings";
import type { SaveSubject } from "../data/saveQueue";
import { appStore, STORE_FILE } from "../data/store";
import { loadLanguage } from "../locales/i18n";
import { prefetchAppIcons } from "../board/appIcons";

export interface StartupState {
  board: BoardState;
  settings: SettingsRecord;
  /** The stored always-on-top state, when the record has one. */
  alwaysOnTop: boolean | undefined;
  /** The user profile the guide returns to. */
  profileBeforeGuide: string;
  isFirstLaunch: boolean;
  /**
   * The language the guide was built in with its paths; undefined when the
   * board was shown without waiting for them (the guide is then built again
   * once they come).
   */
  guideLanguage: string | undefined;
  /** What the start-up read or made but could not write: to be saved again. */
  notSaved: SaveSubject[];
}

/**
 * The path of the guide's sample picture, or "" when the host cannot give
 * it (logged as a warning unless `quiet`).
 */
export async function getSampleImagePath(quiet = false): Promise<string> {
  try {
    const path = await invoke<unknown>("get_sample_image_path");
    return typeof path === "string" ? path : "";
  } catch (error) {
    if (!quiet) console.warn("Failed to get sample image path:", error);
    return "";
  }
}

/** What the user is told when board data could not be read and was kept aside. */
export function keptAsideNotice(key: string): string {
  return (
    `Some of the board data in ${STORE_FILE} could not be read. What could be read is shown; ` +
    `the data as it was stored is kept in ${STORE_FILE} under "${key}".`
  );
}

/** The most field names a notice lists; the rest are counted. */
const LISTED_FIELDS = 8;

/** What the user is told when stored settings could not be read and were kept aside. */
export function settingsKeptAsideNotice(key: string, unreadable: readonly string[]): string {
  const whole = unreadable.length === 1 && unreadable[0] === "settings";
  const listed = unreadable.slice(0, LISTED_FIELDS).join(", ");
  const more = unreadable.length - LISTED_FIELDS;
  const fields = more > 0 ? `${listed} and ${more} more` : listed;
  const what = whole
    ? "The settings in " + STORE_FILE + " could not be read; the default settings are used."
    : `Some settings in ${STORE_FILE} could not be read (${fields}); their defaults are used.`;
  return `${what} The settings as they were stored are kept in ${STORE_FILE} under "${key}".`;
}

/**
 * The launcher of the user's text editor, or "" when the host knows none
 * (logged as a warning unless `quiet`).
 */
export async function getTextEditorPath(quiet = false): Promise<string> {
  try {
    const path = await invoke<unknown>("get_default_text_editor");
    return typeof path === "string" ? path : "";
  } catch (error) {
    if (!quiet) console.warn("Failed to get the text editor:", error);
    return "";
  }
}

/** The sample picture and the text editor the guide's widgets point at. */
export function getGuidePaths(quiet = false): Promise<[string, string]> {
  return Promise.all([getSampleImagePath(quiet), getTextEditorPath(quiet)]);
}

/**
 * The stored settings, with the table of their language loaded so that the
 * first picture is in that language. A table that cannot be loaded leaves
 * the texts in English.
 */
async function loadSettingsAndTexts(): Promise<LoadedSettings> {
  const loaded = await loadStoredSettings();
  await loadLanguage(loaded.settings.language).catch((error: unknown) =>
    console.error("Failed to load the interface texts:", error),
  );
  return loaded;
}

/**
 * The settings with start at login off when the desktop's own session
 * settings switched the program's login entry off: the host leaves such an
 * entry as the desktop wrote it, and the setting follows the user's choice
 * there. As with the defaults a stored record is completed with, the change
 * reaches the store with the next save.
 */
async function followLoginEntry(loaded: LoadedSettings): Promise<LoadedSettings> {
  if (loaded.settings.autostart !== true) return loaded;
  try {
    const enabled = await invoke<unknown>(pluginCmd("autostart", "is_enabled"));
    return enabled === false
      ? { ...loaded, settings: { ...loaded.settings, autostart: false } }
      : loaded;
  } catch (error) {
    console.warn("Failed to read the start-at-login entry:", error);
    return loaded;
  }
}

/** The longest the board's first picture waits for the icons of its first tab. */
const ICON_WAIT_MS = 400;

/** The widgets of the tab a stored board opens on (none on a first launch, which opens the guide). */
function firstShownItems(data: ProfileData): Item[] {
  if (data.isFirstLaunch === true) return [];
  const active = resolveActiveProfile({
    profiles: data.profiles,
    systemProfiles: [],
    activeProfileId: data.activeProfileId,
    activeTabId: GENERAL_TAB_ID,
    commonTabs: data.commonTabs,
    commonItems: data.commonItems,
  });
  const tabId = firstTabId(data.commonTabs, active);
  return [...data.commonItems, ...active.items].filter((item) => item.tabId === tabId);
}

/**
 * Asks for the program icons of the first tab as soon as the board is read,
 * so that its first picture has them; a slow answer holds it back no longer
 * than `ICON_WAIT_MS` (the cards then take the icons when they come).
 */
function firstTabIcons(dataRead: Promise<ProfileData>): Promise<void> {
  return dataRead.then(
    (data) =>
      new Promise<void>((resolve) => {
        const timer = setTimeout(resolve, ICON_WAIT_MS);
        void prefetchAppIcons(firstShownItems(data)).then(() => {
          clearTimeout(timer);
          resolve();
        });
      }),
    () => undefined,
  );
}

/** How the start-up ended: the state to show, or why the stored data could not be read. */
export type StartupOutcome = { state: StartupState } | { error: unknown };

/** Runs the start-up to its end, failure included. */
export function settleStartup(): Promise<StartupOutcome> {
  return runStartup().then(
    (state) => ({ state }),
    (error: unknown) => ({ error }),
  );
}

export async function runStartup(): Promise<StartupState> {
  // The board, the settings, the store's own notice and the guide's paths do
  // not depend on one another: all are asked for at once, and the icons of
  // the first tab as soon as the board is read.
  const dataRead = loadProfileData();
  const iconsAsked = firstTabIcons(dataRead);
  const guidePaths = getGuidePaths();
  const [data, loadedSettings, recovered] = await Promise.all([
    dataRead,
    loadSettingsAndTexts().then(followLoginEntry),
    appStore.recoveredNotice().catch(() => null),
  ]);
  const isFirstLaunch = data.isFirstLaunch === true;
  // The first launch opens the guide, whose widgets point at these paths;
  // any other start shows the board without waiting for them.
  const [path, editor] = isFirstLaunch ? await guidePaths : ["", ""];

  await iconsAsked;
  const { settings } = loadedSettings;

  // The host may have found "store.json" unreadable and started afresh, or
  // the board data or the settings may not have been readable: the user must
  // hear that their data was kept aside.
  const notices = [
    recovered,
    data.keptAsideAs ? keptAsideNotice(data.keptAsideAs) : null,
    loadedSettings.keptAsideAs
      ? settingsKeptAsideNotice(loadedSettings.keptAsideAs, loadedSettings.unreadable)
      : null,
  ];
  for (const notice of notices) {
    if (!notice) continue;
    message(notice, { title: "Lumarix", kind: "warning" }).catch((error: unknown) =>
      console.error("Failed to show the store notice:", error),
    );
  }

  const alwaysOnTop = typeof settings.alwaysOnTop === "boolean" ? settings.alwaysOnTop : undefined;
  if (alwaysOnTop !== undefined) {
    invoke("set_always_on_top", { alwaysOnTop }).catch((error: unknown) =>
      console.error("Failed to init always on top:", error),
    );
  }
  if (typeof settings.globalShortcut === "string" && settings.globalShortcut !== "") {
    invoke("update_global_shortcut", { shortcut: settings.globalShortcut }).catch(
      (error: unknown) => console.error("Failed to init shortcut:", error),
    );
  }

  const loaded: BoardState = {
    profiles: data.profiles,
    systemProfiles: buildSystemProfiles(settings.language, path, editor),
    activeProfileId: data.activeProfileId,
    activeTabId: GENERAL_TAB_ID,
    commonTabs: data.commonTabs,
    commonItems: data.commonItems,
  };

  const guideLanguage = isFirstLaunch ? settings.language : undefined;
  const notSaved: SaveSubject[] = [
    ...(data.notSaved !== undefined ? (["board"] as const) : []),
    ...(loadedSettings.notSaved !== undefined ? (["settings"] as const) : []),
  ];
  const firstUser = userProfiles(data.profiles)[0]?.id ?? DEFAULT_PROFILE_ID;
  if (isFirstLaunch) {
    return {
      board: { ...loaded, activeProfileId: GUIDE_PROFILE_ID, activeTabId: GUIDE_TAB_ID },
      settings,
      alwaysOnTop,
      profileBeforeGuide: firstUser,
      isFirstLaunch,
      guideLanguage,
      notSaved,
    };
  }
  const active = resolveActiveProfile(loaded);
  return {
    board: {
      ...loaded,
      activeProfileId: active.id,
      activeTabId: firstTabId(data.commonTabs, active),
    },
    settings,
    alwaysOnTop,
    profileBeforeGuide: firstUser,
    isFirstLaunch,
    guideLanguage,
    notSaved,
  };
}
