// The notice after the window's page was loaded again because the process
// that ran it died: what happened, and that typing in a dialog that was open
// went with it. The host holds the news until this page listens, and it
// stays until the user closes it.
import { useEffect, useState } from "react";
import { getTranslator } from "../locales/i18n";
import { Icon } from "../shared/icons";
import { listenWhileMounted } from "../shared/listenWhileMounted";
import "../shared/notice.css";

export const PAGE_RELOADED_EVENT = "page-reloaded";

type Reason = "crashed" | "memory";

function reasonOf(payload: unknown): Reason {
  const reason =
    typeof payload === "object" && payload !== null
      ? (payload as Record<string, unknown>).reason
      : undefined;
  return reason === "memory" ? "memory" : "crashed";
}

export function PageReloadNotice({ language }: { language: string | undefined }) {
  const [reason, setReason] = useState<Reason | null>(null);
  useEffect(
    () => listenWhileMounted([[PAGE_RELOADED_EVENT, (payload) => setReason(reasonOf(payload))]]),
    [],
  );
  if (reason === null) return null;
  const { t } = getTranslator(language);
  return (
    <div className="notice at-top warning" role="alert" data-testid="page-reloaded">
      <Icon name="AlertTriangle" size={16} className="notice-icon" />
      <div className="notice-body">
        <div className="notice-title">{t("page_reloaded.title")}</div>
        <div>{t(`page_reloaded.${reason}`)}</div>
        <div className="notice-note">{t("page_reloaded.lost")}</div>
      </div>
      <button type="button" className="notice-button" onClick={() => setReason(null)}>
        {t("page_reloaded.dismiss")}
      </button>
    </div>
  );
}
