// The restore dialog: what the chosen backup holds, and which of its two
// parts (settings, or profiles with their tabs and widgets) replace the
// user's own.
import "./settings.css";
import { useState } from "react";
import { MAX_USER_PROFILES } from "../data/profiles";
import { Dialog } from "../shared/Dialog";
import { SaveCancelFooter } from "../shared/SaveCancelFooter";
import { Icon } from "../shared/icons";
import { backupTabIds, type ImportedBackup } from "./backup";

export interface RestoreBackupDialogProps {
  backupData: ImportedBackup;
  onClose: () => void;
  onConfirm: (restoreSettings: boolean, restoreProfiles: boolean, tabIds: string[]) => void;
  t: (key: string) => string;
  /** A restore is being written: nothing can be chosen or started. */
  busy?: boolean;
}

/** The export time in the page's locale, or the text itself when it is no time. */
function exportedAtText(exportedAt: string): string {
  const date = new Date(exportedAt);
  return Number.isNaN(date.getTime()) ? exportedAt : date.toLocaleString();
}

function choicesFor(backup: ImportedBackup) {
  return {
    settings: backup.holds.settings,
    profiles: backup.holds.profiles,
    tabIds: backupTabIds(backup),
  };
}

export default function RestoreBackupDialog({
  backupData,
  onClose,
  onConfirm,
  t,
  busy = false,
}: RestoreBackupDialogProps) {
  const [shownFor, setShownFor] = useState(backupData);
  const [choices, setChoices] = useState(() => choicesFor(backupData));
  if (shownFor !== backupData) {
    setShownFor(backupData);
    setChoices(choicesFor(backupData));
  }
  const { profiles } = backupData.data.profileData;
  const total = profiles.length + backupData.profilesLeftOut;
  const canRestore = !busy && (choices.settings || choices.profiles);

  const footer = (
    <SaveCancelFooter
      onCancel={onClose}
      cancelDisabled={busy}
      onSave={() => {
        if (canRestore) onConfirm(choices.settings, choices.profiles, choices.tabIds);
      }}
      saveLabel="Restore Selected"
      saveClassName="save-btn restore-confirm-btn"
      saveTestId="restore-confirm"
      saveDisabled={!canRestore}
    />
  );

  return (
    <Dialog title={t("settings.backup.import")} icon="Upload" onClose={onClose} footer={footer}>
      <div className="backup-summary" data-testid="restore-summary">
        <div>
          <strong>Date:</strong> {exportedAtText(backupData.exportedAt)}
        </div>
        <div>
          <strong>Version:</strong> {backupData.appVersion} (Format v{backupData.version})
        </div>
        <div>
          <strong>Profiles:</strong> {total}
          {backupData.profilesLeftOut > 0
            ? ` (only the first ${MAX_USER_PROFILES} can be restored)`
            : ""}
        </div>
      </div>
      <div className="restore-options">
        <h4>Restore Options</h4>
        <label className="settings-checkbox-label">
          <input
            type="checkbox"
            data-testid="restore-settings"
            checked={choices.settings}
            disabled={busy || !backupData.holds.settings}
            onChange={(e) => setChoices({ ...choices, settings: e.target.checked })}
          />
          App Settings &amp; Shortcuts
        </label>
        <label className="settings-checkbox-label">
          <input
            type="checkbox"
            data-testid="restore-profiles"
            checked={choices.profiles}
            disabled={busy || !backupData.holds.profiles}
            onChange={(e) => setChoices({ ...choices, profiles: e.target.checked })}
          />
          Profiles, Tabs &amp; Items
        </label>
      </div>
      <div className="restore-notice">
        <Icon name="Info" size={14} />
        {t("settings.backup.import_overwrite_notice")}
      </div>
    </Dialog>
  );
}
