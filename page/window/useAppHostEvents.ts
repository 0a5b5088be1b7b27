// The root component's own host listeners: the program that was in front when
// the global shortcut showed the window picks the tab, and a window reset
// brings in the settings the host rewrote.
import { useEffect } from "react";
import type { Tab } from "../data/profiles";
import {
  isPlainObject,
  loadSettings,
  mergeStoredSettings,
  SETTINGS_KEY,
  type SettingsRecord,
} from "../data/settings";
import { appStore } from "../data/store";
import { listenWhileMounted } from "../shared/listenWhileMounted";
import { findTabForProcess } from "./windowPresence";

/** Opens the tab associated with the program named by "shortcut-activated". */
export function useShortcutActivated(
  tabs: readonly Tab[],
  setActiveTabId: (tabId: string) => void,
): void {
  useEffect(
    () =>
      listenWhileMounted([
        [
          "shortcut-activated",
          (processName) => {
            if (typeof processName !== "string" || processName === "") return;
            console.log("Shortcut activated, process:", processName);
            const tab = findTabForProcess(tabs, processName);
            if (!tab) return;
            console.log(`Auto-switching to tab: ${tab.name}`);
            setActiveTabId(tab.id);
          },
        ],
      ]),
    [tabs, setActiveTabId],
  );
}

/**
 * The stored settings, and the always-on-top state when the stored record
 * itself has one (the defaults that fill a record's gaps do not count).
 */
async function reloadSettings(): Promise<{
  settings: SettingsRecord;
  alwaysOnTop: boolean | undefined;
}> {
  const stored = await appStore.get(SETTINGS_KEY);
  const settings = mergeStoredSettings(stored) ?? (await loadSettings());
  const alwaysOnTop =
    isPlainObject(stored) && typeof stored.alwaysOnTop === "boolean"
      ? stored.alwaysOnTop
      : undefined;
  return { settings, alwaysOnTop };
}

/**
 * Reloads the settings after the host reset the window's placement; the pin
 * follows the stored always-on-top state when the record has one.
 */
export function useWindowReset(
  setSettings: (settings: SettingsRecord) => void,
  setIsAlwaysOnTop: (on: boolean) => void,
): void {
  useEffect(
    () =>
      listenWhileMounted([
        [
          "window-reset",
          () => {
            reloadSettings().then(
              ({ settings, alwaysOnTop }) => {
                setSettings(settings);
                if (alwaysOnTop !== undefined) setIsAlwaysOnTop(alwaysOnTop);
              },
              (error: unknown) => console.error("Failed to reload settings after reset:", error),
            );
          },
        ],
      ]),
    [setSettings, setIsAlwaysOnTop],
  );
}
