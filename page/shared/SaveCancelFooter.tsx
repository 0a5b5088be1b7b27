// The footer of a dialog that edits something: Cancel and Save at the right
// and, for what already exists, a Delete button at the left.
import type { ReactNode } from "react";
import { classNames } from "./classNames";

export interface SaveCancelFooterProps {
  onCancel: () => void;
  onSave: () => void;
  /** What the Save button shows ("Save" unless given). */
  saveLabel?: ReactNode;
  /** Classes of the Save button besides "save-btn". */
  saveClassName?: string;
  saveTestId?: string;
  /** Cancel is off while the dialog's work is being done. */
  cancelDisabled?: boolean;
  /** Shows the Delete button. */
  onDelete?: () => void;
  deleteLabel?: ReactNode;
  deleteTestId?: string;
}

export function SaveCancelFooter({
  onCancel,
  onSave,
  saveLabel = "Save",
  saveClassName,
  saveTestId,
  cancelDisabled,
  onDelete,
  deleteLabel = "Delete",
  deleteTestId,
}: SaveCancelFooterProps) {
  return (
    <>
      {onDelete ? (
        <button type="button" className="delete-btn" data-testid={deleteTestId} onClick={onDelete}>
          {deleteLabel}
        </button>
      ) : null}
      <div className="footer-right">
        <button type="button" className="cancel-btn" disabled={cancelDisabled} onClick={onCancel}>
          Cancel
        </button>
        <button
          type="button"
          className={classNames("save-btn", saveClassName)}
          data-testid={saveTestId}
          onClick={onSave}
        >
          {saveLabel}
        </button>
      </div>
    </>
  );
}
