// The settings page's Data & Maintenance section: backup and restore, the
// program's data folders (with the advanced settings) and the factory reset.
// Its buttons only ask: the root component answers the window events.
import { invoke } from "../shell/bridge";
import { Icon } from "../shared/icons";
import type { SettingsRecord } from "../data/settings";

export interface DataMaintenanceSectionProps {
  settings: SettingsRecord | undefined;
  t: (key: string) => string;
}

const dispatch = (name: string) => window.dispatchEvent(new CustomEvent(name));

function openFolder(command: string, failure: string) {
  invoke(command).catch((error: unknown) => console.error(failure, error));
}

export function DataMaintenanceSection({ settings, t }: DataMaintenanceSectionProps) {
  return (
    <section className="settings-section" data-testid="settings-maintenance">
      <h3>Data &amp; Maintenance</h3>
      <h4>{t("settings.backup.title")}</h4>
      <div className="settings-desc settings-desc-block">{t("settings.backup.description")}</div>
      <div className="settings-button-row">
        <button
          type="button"
          className="maintenance-btn"
          data-testid="backup-export"
          onClick={() => dispatch("backup-export")}
        >
          <Icon name="Download" size={16} />
          {t("settings.backup.export")}
        </button>
        <button
          type="button"
          className="maintenance-btn accent"
          data-testid="backup-import"
          onClick={() => dispatch("backup-import")}
        >
          <Icon name="Upload" size={16} />
          {t("settings.backup.import")}
        </button>
      </div>
      {settings?.showAdvancedSettings === true ? (
        <>
          <hr className="settings-divider" />
          <h4>Application Data &amp; Cache</h4>
          <div className="settings-desc settings-desc-block">
            {t("settings.maintenance.folder_desc")}
          </div>
          <div className="settings-button-row">
            <button
              type="button"
              className="maintenance-btn folder"
              data-testid="open-data-folder"
              onClick={() => openFolder("open_app_data_dir", "Failed to open data directory:")}
            >
              <Icon name="FolderOpen" size={16} />
              Open Data Folder
            </button>
            <button
              type="button"
              className="maintenance-btn folder"
              data-testid="open-cache-folder"
              onClick={() => openFolder("open_app_cache_dir", "Failed to open cache directory:")}
            >
              <Icon name="FolderOpen" size={16} />
              Open Cache Folder
            </button>
          </div>
        </>
      ) : null}
      <hr className="settings-divider" />
      <h4 className="danger-heading">{t("settings.reset.title")}</h4>
      <div className="settings-desc settings-desc-block">{t("settings.reset.description")}</div>
      <div className="settings-button-row">
        <button
          type="button"
          className="maintenance-btn danger"
          data-testid="factory-reset"
          onClick={() => dispatch("factory-reset")}
        >
          <Icon name="AlertTriangle" size={16} />
          {t("settings.reset.button")}
        </button>
      </div>
    </section>
  );
}
