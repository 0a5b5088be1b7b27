// Backup, restore and factory reset: the answers to the settings page's
// "backup-export", "backup-import" and "factory-reset" events, the restore
// and reset dialogs, and the restore and the reset themselves.
//
// A restore or a reset writes the settings and the board together and waits
// for the store file; only then does the page show the new data, in one step,
// with an empty undo history. Its dialog stays open (with its buttons off)
// until then, so nothing typed in the meantime can be lost or overwritten.
import { lazy, Suspense, useCallback, useEffect, useRef, useState, type ReactNode } from "react";
import {
  DEFAULT_PROFILE_ID,
  GENERAL_TAB_ID,
  resetCommonItems,
  resetCommonTabs,
  resetProfiles,
  type Item,
  type Profile,
  type Tab,
} from "../data/profiles";
import { saveRecords } from "../data/records";
import { createDefaultSettings, type SettingsRecord } from "../data/settings";
import { getTranslator, loadTranslator } from "../locales/i18n";
import { invoke, pluginCmd } from "../shell/bridge";
import type { FeatureDialogs } from "../shared/featureDialogs";
import { planBoardRestore, restoreSummary, type ImportedBackup } from "./backup";
import { exportBackup, importBackup } from "./backupFile";
import { announceSettingsReplacement } from "./settingsReplacement";

const RestoreBackupDialog = lazy(() => import("./RestoreBackupDialog"));
const FactoryResetDialog = lazy(() => import("./FactoryResetDialog"));

/** The user's board as the maintenance reads and replaces it. */
export interface MaintainedBoard {
  profiles: Profile[];
  activeProfileId: string;
  activeTabId: string;
  commonTabs: Tab[];
  commonItems: Item[];
}

export interface DataMaintenanceInput {
  settings: SettingsRecord;
  /** Shows a record that is already stored. */
  setSettings: (settings: SettingsRecord) => void;
  setIsAlwaysOnTop: (on: boolean) => void;
  /** The latest board. */
  getBoard: () => MaintainedBoard;
  /** Shows a board that is already stored, with an empty undo history. */
  replaceBoard: (board: MaintainedBoard) => void;
  /** Called before a backup of the board is written: every file it may refer to stays. */
  beforeBackupExport: () => void;
}

/** Host commands whose failure does not undo what was already stored. */
async function logged(what: string, call: () => Promise<unknown>): Promise<void> {
  try {
    await call();
  } catch (error) {
    console.error(what, error);
  }
}

/**
 * Puts the host in line with a record just put in place: always on top, the
 * global shortcut (none when the record has none), and start at login.
 */
async function applyToHost(settings: SettingsRecord): Promise<void> {
  await logged("Failed to update always on top:", () =>
    invoke("set_always_on_top", { alwaysOnTop: settings.alwaysOnTop === true }),
  );
  await logged("Failed to update shortcut:", () =>
    invoke("update_global_shortcut", { shortcut: settings.globalShortcut || "" }),
  );
  await logged("Failed to update autostart:", () =>
    invoke(pluginCmd("autostart", settings.autostart === true ? "enable" : "disable")),
  );
}

/** The board of a factory reset: one empty profile and the common tab "general". */
function resetBoard(): MaintainedBoard {
  return {
    profiles: resetProfiles.map((p) => ({ ...p, tabs: [...p.tabs], items: [...p.items] })),
    activeProfileId: DEFAULT_PROFILE_ID,
    activeTabId: GENERAL_TAB_ID,
    commonTabs: resetCommonTabs.map((t) => ({ ...t })),
    commonItems: resetCommonItems.map((i) => ({ ...i })),
  };
}

const userData = (b: MaintainedBoard) => ({
  profiles: b.profiles,
  activeProfileId: b.activeProfileId,
  commonTabs: b.commonTabs,
  commonItems: b.commonItems,
});

export function useDataMaintenance(input: DataMaintenanceInput): FeatureDialogs {
  const latest = useRef(input);
  useEffect(() => {
    latest.current = input;
  });
  const { t } = getTranslator(input.settings.language);

  /** The backup read from a file, waiting for the user's choice. */
  const [backupData, setBackupData] = useState<ImportedBackup | null>(null);
  const [isFactoryResetOpen, setIsFactoryResetOpen] = useState(false);
  /** A restore or reset is being written. */
  const [busy, setBusy] = useState(false);
  const busyRef = useRef(false);

  useEffect(() => {
    const translate = (key: string) => getTranslator(latest.current.settings.language).t(key);
    const onExport = async () => {
      const { settings, getBoard, beforeBackupExport } = latest.current;
      beforeBackupExport();
      try {
        if (await exportBackup(settings, userData(getBoard()))) {
          window.alert(translate("settings.backup.export_success"));
        }
      } catch (error) {
        window.alert(translate("settings.backup.error") + String(error));
      }
    };
    const onImport = async () => {
      try {
        const backup = await importBackup();
        if (backup) setBackupData(backup);
      } catch (error) {
        if (error instanceof Error && error.message === "invalid_file_path") return;
        window.alert(translate("settings.backup.error") + String(error));
      }
    };
    const exportListener = () => void onExport();
    const importListener = () => void onImport();
    const resetListener = () => setIsFactoryResetOpen(true);
    window.addEventListener("backup-export", exportListener);
    window.addEventListener("backup-import", importListener);
    window.addEventListener("factory-reset", resetListener);
    return () => {
      window.removeEventListener("backup-export", exportListener);
      window.removeEventListener("backup-import", importListener);
      window.removeEventListener("factory-reset", resetListener);
    };
  }, []);

  /** Runs one restore or reset at a time; the dialog stays up while it runs. */
  const runExclusive = useCallback(async (work: () => Promise<void>) => {
    if (busyRef.current) return;
    busyRef.current = true;
    setBusy(true);
    // What the settings page still holds back is written before, not after.
    announceSettingsReplacement();
    try {
      await work();
    } finally {
      busyRef.current = false;
      setBusy(false);
    }
  }, []);

  const restoreBackup = useCallback(
    (restoreSettings: boolean, restoreProfiles: boolean, tabIds: string[]) => {
      const backup = backupData;
      if (!backup) return;
      void runExclusive(async () => {
        const {
          settings: current,
          getBoard,
          setSettings,
          setIsAlwaysOnTop,
          replaceBoard,
        } = latest.current;
        const settings = restoreSettings ? backup.data.settings : undefined;
        const board = restoreProfiles
          ? planBoardRestore(backup, tabIds, getBoard().activeTabId)
          : undefined;
        try {
          await saveRecords({
            settings,
            profileData: board && { ...userData(board), isIdSanitized: true },
          });
          if (settings) {
            setSettings(settings);
            setIsAlwaysOnTop(settings.alwaysOnTop === true);
          }
          if (board) replaceBoard(board);
          if (settings) await applyToHost(settings);
          const { t: after } = await loadTranslator((settings ?? current).language);
          window.alert(restoreSummary(after, backup, board !== undefined));
        } catch (error) {
          console.error("Failed to restore backup:", error);
          window.alert(getTranslator(current.language).t("settings.backup.error") + String(error));
        } finally {
          setBackupData(null);
        }
      });
    },
    [backupData, runExclusive],
  );

  const factoryReset = useCallback(() => {
    void runExclusive(async () => {
      const { setSettings, setIsAlwaysOnTop, replaceBoard } = latest.current;
      const settings = createDefaultSettings();
      const board = resetBoard();
      try {
        // Board data once kept aside as unreadable is the user's data too: it goes.
        await saveRecords({
          settings,
          profileData: userData(board),
          removeUnreadableData: true,
        });
        setSettings(settings);
        setIsAlwaysOnTop(false);
        replaceBoard(board);
        // Start at login goes too: the reset record says it is off.
        await applyToHost(settings);
        window.alert((await loadTranslator(settings.language)).t("settings.reset.success"));
      } catch (error) {
        console.error("Failed to factory reset:", error);
        window.alert(`Failed to reset: ${String(error)}`);
      } finally {
        setIsFactoryResetOpen(false);
      }
    });
  }, [runExclusive]);

  const closeRestore = useCallback(() => {
    if (!busyRef.current) setBackupData(null);
  }, []);
  const closeReset = useCallback(() => {
    if (!busyRef.current) setIsFactoryResetOpen(false);
  }, []);

  const dialogs: ReactNode = (
    <>
      {backupData ? (
        <Suspense fallback={null}>
          <RestoreBackupDialog
            backupData={backupData}
            onClose={closeRestore}
            onConfirm={restoreBackup}
            t={t}
            busy={busy}
          />
        </Suspense>
      ) : null}
      {isFactoryResetOpen ? (
        <Suspense fallback={null}>
          <FactoryResetDialog onClose={closeReset} onConfirm={factoryReset} t={t} busy={busy} />
        </Suspense>
      ) : null}
    </>
  );

  return { dialogs, dialogSlots: [backupData, isFactoryResetOpen] };
}
