// The update notice: the check at start (once per page load, after the
// stored data is shown), the update it found, and its dialog, opened by the
// check or by hand ("open-update-dialog").
import { lazy, Suspense, useCallback, useRef, useState, type ReactNode } from "react";
import { getAppVersion, type SettingsRecord } from "../data/settings";
import { invoke } from "../shell/bridge";
import type { FeatureDialogs } from "../shared/featureDialogs";
import { fetchUpdateInfo, isFetchableAddress, type UpdateInfo } from "./updateCheck";

const UpdateDialog = lazy(() => import("./UpdateDialog"));

export interface UpdateNoticeInput {
  settings: SettingsRecord;
  setSettings: (settings: SettingsRecord) => void;
  /** Stores a changed record; resolves false when it could not be saved (it is tried again). */
  storeSettings: (settings: SettingsRecord) => Promise<boolean>;
}

export interface UpdateNotice extends FeatureDialogs {
  /** Opens or closes the notice (the window event "open-update-dialog" opens it). */
  setShowUpdateDialog: (open: boolean) => void;
  /**
   * Notes the running version in the settings and, unless the user turned
   * the check off, asks the version document; a newer version opens the
   * notice unless the user chose to ignore it. Runs once; never throws.
   */
  checkAtStartup: (loaded: SettingsRecord) => Promise<void>;
}

/** The version document's address; "" when this build checks nothing. */
async function updateDocumentUrl(): Promise<string> {
  const url = await invoke<unknown>("get_update_document_url");
  return typeof url === "string" && isFetchableAddress(url) ? url : "";
}

export function useUpdateNotice({
  settings,
  setSettings,
  storeSettings,
}: UpdateNoticeInput): UpdateNotice {
  /** Set only by the check at start, never cleared. */
  const [updateInfo, setUpdateInfo] = useState<UpdateInfo | null>(null);
  const [showUpdateDialog, setShowUpdateDialog] = useState(false);
  const checked = useRef(false);

  const checkAtStartup = useCallback(
    async (loaded: SettingsRecord) => {
      if (checked.current) return;
      checked.current = true;
      try {
        const current = getAppVersion();
        let record = loaded;
        if (record.lastCheckedVersion !== current) {
          record = { ...record, lastCheckedVersion: current };
          setSettings(record);
          await storeSettings(record);
        }
        if (record.checkForUpdates === false) return;
        const url = await updateDocumentUrl();
        if (url === "") return;
        const info = await fetchUpdateInfo({ url, current });
        if (!info) return;
        setUpdateInfo(info);
        if (!record.ignoredUpdateVersion || record.ignoredUpdateVersion !== info.version) {
          setShowUpdateDialog(true);
        }
      } catch (error) {
        console.error("Failed to check updates or get version:", error);
      }
    },
    [setSettings, storeSettings],
  );

  const onToggleIgnoreVersion = useCallback(
    (version: string, ignore: boolean) => {
      const next = { ...settings, ignoredUpdateVersion: ignore ? version : "" };
      setSettings(next);
      void storeSettings(next);
    },
    [settings, setSettings, storeSettings],
  );

  const dialogs: ReactNode = showUpdateDialog ? (
    <Suspense fallback={null}>
      <UpdateDialog
        onClose={() => setShowUpdateDialog(false)}
        updateInfo={updateInfo}
        ignoredUpdateVersion={settings.ignoredUpdateVersion ?? ""}
        onToggleIgnoreVersion={onToggleIgnoreVersion}
      />
    </Suspense>
  ) : null;

  return { setShowUpdateDialog, checkAtStartup, dialogs, dialogSlots: [showUpdateDialog] };
}
