// Asks what happens to the picture file of a pasted image widget that is
// being deleted: kept in the storage folder, or moved to the trash. When the
// trash could not take the file, it says why and asks again: delete the file
// for good, or keep the widget.
import { useMemo } from "react";
import type { Item } from "../data/profiles";
import { getTranslator } from "../locales/i18n";
import { convertFileSrc } from "../shell/asset";
import { invoke } from "../shell/bridge";
import { Dialog } from "../shared/Dialog";
import { Icon } from "../shared/icons";
import "./importDialogs.css";

export interface DeletePastedAssetDialogProps {
  item: Item;
  /** True also moves the picture file to the trash. */
  onConfirmDelete: (moveToTrash: boolean) => void;
  onCancel: () => void;
  language?: string | null;
  /** Why the file cannot go to the trash (another widget shows it), if so. */
  fileInUse?: boolean;
  /** What went wrong with the file, once moving or deleting it failed. */
  failure?: PastedFileFailure | null;
  /** Deletes the file for good, then the widget. */
  onDeleteForGood?: () => void;
}

export interface PastedFileFailure {
  /** What failed: moving the file to the trash, or deleting it. */
  step: "trash" | "delete";
  message: string;
}

const failureText = ({ step, message }: PastedFileFailure) =>
  step === "trash"
    ? `The image file could not be moved to the Trash: ${message}. Delete the file for good, or keep the widget?`
    : `The image file could not be deleted: ${message}. The widget is kept.`;

export default function DeletePastedAssetDialog({
  item,
  onConfirmDelete,
  onCancel,
  language,
  fileInUse = false,
  failure = null,
  onDeleteForGood,
}: DeletePastedAssetDialogProps) {
  const { t } = useMemo(() => getTranslator(language), [language]);
  const openStorageFolder = () =>
    invoke("open_pasted_images_dir").catch((error: unknown) =>
      console.error("Failed to open pasted images dir:", error),
    );
  return (
    <Dialog
      onClose={onCancel}
      title="Delete Pasted Image Widget"
      footer={
        failure ? (
          <div className="footer-right">
            <button type="button" className="cancel-btn" onClick={onCancel}>
              Keep Widget
            </button>
            {failure.step === "trash" ? (
              <button type="button" className="delete-btn" onClick={onDeleteForGood}>
                <Icon name="Trash" size={14} />
                Delete for Good
              </button>
            ) : null}
          </div>
        ) : (
          <div className="footer-right">
            <button type="button" className="cancel-btn" onClick={onCancel}>
              Cancel
            </button>
            <button
              type="button"
              className="cancel-btn delete-widget-only-btn"
              onClick={() => onConfirmDelete(false)}
            >
              Delete Widget Only
            </button>
            <button
              type="button"
              className="delete-btn"
              disabled={fileInUse}
              title={fileInUse ? "Another widget still shows this image" : undefined}
              onClick={() => onConfirmDelete(true)}
            >
              <Icon name="Trash" size={14} />
              Move File to Trash &amp; Delete
            </button>
          </div>
        )
      }
    >
      <div className="pasted-delete-body">
        {item.targetPath ? (
          <div className="pasted-delete-preview">
            <img src={convertFileSrc(item.targetPath)} alt="Widget asset" />
          </div>
        ) : null}
        <div className="pasted-delete-info">
          <div className="pasted-delete-title">{item.title || "Image Widget"}</div>
          <button
            type="button"
            className="pasted-open-folder-btn"
            title="Open storage folder"
            onClick={() => void openStorageFolder()}
          >
            <Icon name="FolderOpen" size={13} />
            Open Storage Folder
          </button>
          {failure ? (
            <p className="pasted-delete-desc pasted-delete-failure" role="alert">
              {failureText(failure)}
            </p>
          ) : (
            <p className="pasted-delete-desc">{t("clipboard_delete_confirm_desc")}</p>
          )}
        </div>
      </div>
    </Dialog>
  );
}
