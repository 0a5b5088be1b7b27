// Asks before a tab and all its widgets are deleted.
import { useMemo } from "react";
import { Icon } from "../shared/icons";
import { Dialog } from "../shared/Dialog";
import { getTranslator } from "../locales/i18n";
import type { Tab } from "../data/profiles";
import "./DeleteTabDialog.css";

export interface DeleteTabDialogProps {
  tab: Tab;
  /** The widgets on the tab. */
  itemCount: number;
  onConfirm: () => void;
  onClose: () => void;
  language?: string | null;
}

export function DeleteTabDialog({
  tab,
  itemCount,
  onConfirm,
  onClose,
  language,
}: DeleteTabDialogProps) {
  const { t } = useMemo(() => getTranslator(language), [language]);
  return (
    <Dialog
      onClose={onClose}
      title="Delete Tab"
      icon="Trash"
      className="delete-tab-confirm-dialog"
      maxWidth="440px"
      footer={
        <div className="footer-right">
          <button type="button" className="cancel-btn" onClick={onClose}>
            Cancel
          </button>
          <button
            type="button"
            className="delete-btn delete-tab-confirm-btn"
            data-testid="delete-tab-confirm"
            onClick={onConfirm}
          >
            Delete Tab
          </button>
        </div>
      }
    >
      <p className="delete-tab-question" data-testid="delete-tab-question">
        Are you sure you want to delete tab <b>&quot;{tab.name}&quot;</b>?
      </p>
      <p className="delete-tab-count" data-testid="delete-tab-count">
        {itemCount > 0 ? (
          <>
            This will also delete <b>{itemCount}</b> widget{itemCount > 1 ? "s" : ""} contained in
            this tab.
          </>
        ) : (
          "This tab contains no widgets."
        )}
      </p>
      <div className="delete-tab-warning">
        <Icon name="AlertTriangle" size={20} />
        <b>{t("dialog.delete_tab.warning")}</b>
      </div>
    </Dialog>
  );
}
