// The notice that stays while changes are not stored: what was not saved,
// the store's reason, and a button to try again. It goes once all is saved.
import type { SaveStatus, SaveSubject } from "../data/saveQueue";
import { getTranslator } from "../locales/i18n";
import { Icon } from "../shared/icons";
import "../shared/notice.css";
import "./saveNotice.css";

const subjectKeys: Record<SaveSubject, string> = {
  settings: "save_failed.settings",
  board: "save_failed.board",
};

export interface SaveFailureNoticeProps {
  status: SaveStatus;
  language: string | undefined;
  onRetry: () => void;
}

export function SaveFailureNotice({ status, language, onRetry }: SaveFailureNoticeProps) {
  if (status.unsaved.length === 0) return null;
  const { t } = getTranslator(language);
  return (
    <div className="notice at-bottom danger" role="alert" data-testid="save-failure">
      <Icon name="AlertTriangle" size={16} className="notice-icon" />
      <div className="notice-body">
        <div className="notice-title">{t("save_failed.title")}</div>
        <ul className="save-failure-subjects">
          {status.unsaved.map((subject) => (
            <li key={subject} data-testid="save-failure-subject" data-subject={subject}>
              {t(subjectKeys[subject])}
            </li>
          ))}
        </ul>
        <div className="save-failure-error" data-testid="save-failure-error">
          {status.error}
        </div>
        <div className="notice-note">{t("save_failed.hint")}</div>
      </div>
      <button type="button" className="notice-button" onClick={onRetry}>
        {t("save_failed.retry")}
      </button>
    </div>
  );
}
