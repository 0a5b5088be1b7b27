// The footer of a dialog that asks for a change: Cancel and the button that
// makes it (Save unless named otherwise) at the right and, for what already
// exists, a Delete button at the left.
import type { ReactNode } from "react";

export interface SaveCancelFooterProps {
  onCancel: () => void;
  onSave: () => void;
  /** What the Save button shows ("Save" unless given). */
  saveLabel?: ReactNode;
  /** The Save button's classes ("save-btn" unless given). */
  saveClassName?: string;
  saveTestId?: string;
  saveDisabled?: boolean;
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
  saveClassName = "save-btn",
  saveTestId,
  saveDisabled,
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
          className={saveClassName}
          data-testid={saveTestId}
          disabled={saveDisabled}
          onClick={onSave}
        >
          {saveLabel}
        </button>
      </div>
    </>
  );
}
