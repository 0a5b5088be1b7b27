// The notice at start when the program last ended with changes that did not
// reach its files and were written into folders of their own: where they
// are. It stays until the user closes it, and the host then stops telling of
// those folders.
import { useEffect, useState } from "react";
import { getTranslator } from "../locales/i18n";
import { Icon } from "../shared/icons";
import { listenWhileMounted } from "../shared/listenWhileMounted";
import { invoke } from "../shell/bridge";
import "../shared/notice.css";
import "./unsavedCopiesNotice.css";

export const UNSAVED_COPIES_EVENT = "unsaved-copies";

function foldersOf(payload: unknown): string[] {
  const folders =
    typeof payload === "object" && payload !== null
      ? (payload as Record<string, unknown>).folders
      : undefined;
  return Array.isArray(folders) ? folders.filter((f): f is string => typeof f === "string") : [];
}

export function UnsavedCopiesNotice({ language }: { language: string | undefined }) {
  const [folders, setFolders] = useState<string[]>([]);
  useEffect(
    () => listenWhileMounted([[UNSAVED_COPIES_EVENT, (payload) => setFolders(foldersOf(payload))]]),
    [],
  );
  if (folders.length === 0) return null;
  const { t } = getTranslator(language);
  const close = () => {
    setFolders([]);
    invoke("close_unsaved_copies_notice").catch((error: unknown) => {
      // The folders are told of again at the next start.
      console.error("Failed to close the notice of changes saved elsewhere:", error);
    });
  };
  return (
    <div className="notice at-top warning" role="alert" data-testid="unsaved-copies">
      <Icon name="AlertTriangle" size={16} className="notice-icon" />
      <div className="notice-body">
        <div className="notice-title">{t("unsaved_copies.title")}</div>
        <div>{t("unsaved_copies.body")}</div>
        {folders.map((folder) => (
          <div key={folder} className="unsaved-copies-folder" data-testid="unsaved-copies-folder">
            {folder}
          </div>
        ))}
        <div className="notice-note">{t("unsaved_copies.hint")}</div>
      </div>
      <button type="button" className="notice-button" onClick={close}>
        {t("unsaved_copies.dismiss")}
      </button>
    </div>
  );
}
