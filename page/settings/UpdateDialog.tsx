// The update notice: the running and the latest version, the release notes
// and the download button, with the choice not to be reminded of this
// version again. Opened by hand without a known update, it shows the running
// version alone. Its texts are English in every language.
import "./settings.css";
import { getAppVersion } from "../data/settings";
import { Dialog } from "../shared/Dialog";
import { Icon } from "../shared/icons";
import { openUrl } from "../shell/opener";
import { isOpenableDownload, type UpdateInfo } from "./updateCheck";

export interface UpdateDialogProps {
  onClose: () => void;
  updateInfo: UpdateInfo | null;
  ignoredUpdateVersion: string;
  onToggleIgnoreVersion: (version: string, ignore: boolean) => void;
}

/** A version with "v" in front, unless it has one already. */
export const versionText = (version: string) => (version.startsWith("v") ? version : `v${version}`);

function openDownload(url: string) {
  if (url === "") return;
  if (!isOpenableDownload(url)) {
    console.warn("Refused to open a download address that is not https:", url);
    return;
  }
  openUrl(url).catch((error: unknown) => console.error("Failed to open URL:", error));
}

export default function UpdateDialog({
  onClose,
  updateInfo,
  ignoredUpdateVersion,
  onToggleIgnoreVersion,
}: UpdateDialogProps) {
  const current = versionText(getAppVersion());
  const update = updateInfo && updateInfo.version !== "" ? updateInfo : null;
  const latest = update ? `${versionText(update.version)} (Update Available)` : current;
  const footer = (
    <div className="footer-right">
      <button type="button" className="cancel-btn" onClick={onClose}>
        Later
      </button>
      <button
        type="button"
        className="save-btn update-download-btn"
        data-testid="update-download"
        onClick={() => openDownload(update?.downloadUrl ?? "")}
      >
        Download Update
        <Icon name="ExternalLink" size={15} />
      </button>
    </div>
  );
  return (
    <Dialog
      title="Version Information"
      icon="ArrowUpCircle"
      maxWidth="480px"
      onClose={onClose}
      footer={footer}
    >
      <div className="update-versions" data-testid="update-versions">
        <div className="update-version-row">
          <span className="update-version-label">Current Version:</span>
          <span className="update-version-value" data-testid="update-current">
            {current}
          </span>
        </div>
        <div className="update-version-row">
          <span className="update-version-label">Latest Version:</span>
          <span
            className={update ? "update-version-value available" : "update-version-value"}
            data-testid="update-latest"
          >
            {latest}
          </span>
        </div>
      </div>
      {update ? <p className="update-available">A new version is available.</p> : null}
      {update && update.releaseNotes !== "" ? (
        <div className="update-notes">
          <strong>Release Notes:</strong>
          <div className="update-notes-text" data-testid="update-notes">
            {update.releaseNotes}
          </div>
        </div>
      ) : null}
      {update ? (
        <label className="update-ignore">
          <input
            type="checkbox"
            data-testid="update-ignore"
            checked={ignoredUpdateVersion === update.version}
            onChange={(e) => onToggleIgnoreVersion(update.version, e.target.checked)}
          />
          Don&apos;t remind me again for this version
        </label>
      ) : null}
    </Dialog>
  );
}
