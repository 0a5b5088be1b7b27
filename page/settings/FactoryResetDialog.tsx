// The confirmation of a factory reset: the erase button works only once the
// user has ticked that they understand everything will be erased.
import "./settings.css";
import { useState } from "react";
import { Dialog } from "../shared/Dialog";
import { SaveCancelFooter } from "../shared/SaveCancelFooter";
import { Icon } from "../shared/icons";

export interface FactoryResetDialogProps {
  onClose: () => void;
  onConfirm: () => void;
  t: (key: string) => string;
  /** The reset is being written: nothing can be started or cancelled. */
  busy?: boolean;
}

export default function FactoryResetDialog({
  onClose,
  onConfirm,
  t,
  busy = false,
}: FactoryResetDialogProps) {
  // Unticked whenever the dialog opens: it is mounted afresh each time.
  const [understood, setUnderstood] = useState(false);
  const canErase = understood && !busy;
  const footer = (
    <SaveCancelFooter
      onCancel={onClose}
      cancelDisabled={busy}
      onSave={() => {
        if (canErase) onConfirm();
      }}
      saveLabel={t("settings.reset.dialog.execute")}
      saveClassName="reset-execute-btn"
      saveTestId="reset-execute"
      saveDisabled={!canErase}
    />
  );
  return (
    <Dialog title={t("settings.reset.dialog.title")} onClose={onClose} footer={footer}>
      <div className="reset-warning">
        <Icon name="AlertTriangle" size={20} />
        <strong>{t("settings.reset.dialog.warning")}</strong>
      </div>
      <label className="settings-checkbox-label">
        <input
          type="checkbox"
          data-testid="reset-understood"
          checked={understood}
          disabled={busy}
          onChange={(e) => setUnderstood(e.target.checked)}
        />
        {t("settings.reset.dialog.confirm_check")}
      </label>
    </Dialog>
  );
}
