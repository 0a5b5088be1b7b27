// The settings page's Data & Maintenance section: backup and restore, the
// program's data folders (with the advanced settings) and the factory reset.
// Its buttons only ask: the root component answers the window events.
import { invoke } from "../shell/bridge";
import { classNames } from "../shared/classNames";
import { Icon, type IconName } from "../shared/icons";
import type { SettingsRecord } from "../data/settings";

export interface DataMaintenanceSectionProps {
  settings: SettingsRecord | undefined;
  t: (key: string) => string;
}

const dispatch = (name: string) => () => window.dispatchEvent(new CustomEvent(name));

const openFolder = (command: string, failure: string) => () => {
  invoke(command).catch((error: unknown) => console.error(failure, error));
};

/** One button of a row: what it shows and what it does. */
interface MaintenanceAction {
  testId: string;
  /** Classes besides "maintenance-btn". */
  tone?: string;
  icon: IconName;
  label: string;
  run: () => void;
}

function ButtonRow({ actions }: { actions: readonly MaintenanceAction[] }) {
  return (
    <div className="settings-button-row">
      {actions.map(({ testId, tone, icon, label, run }) => (
        <button
          key={testId}
          type="button"
          className={classNames("maintenance-btn", tone)}
          data-testid={testId}
          onClick={run}
        >
          <Icon name={icon} size={16} />
          {label}
        </button>
      ))}
    </div>
  );
}

const folderActions: readonly MaintenanceAction[] = [
  {
    testId: "open-data-folder",
    tone: "folder",
    icon: "FolderOpen",
    label: "Open Data Folder",
    run: openFolder("open_app_data_dir", "Failed to open data directory:"),
  },
  {
    testId: "open-cache-folder",
    tone: "folder",
    icon: "FolderOpen",
    label: "Open Cache Folder",
    run: openFolder("open_app_cache_dir", "Failed to open cache directory:"),
  },
];

export function DataMaintenanceSection({ settings, t }: DataMaintenanceSectionProps) {
  return (
    <section className="settings-section" data-testid="settings-maintenance">
      <h3>Data &amp; Maintenance</h3>
      <h4>{t("settings.backup.title")}</h4>
      <div className="settings-desc settings-desc-block">{t("settings.backup.description")}</div>
      <ButtonRow
        actions={[
          {
            testId: "backup-export",
            icon: "Download",
            label: t("settings.backup.export"),
            run: dispatch("backup-export"),
          },
          {
            testId: "backup-import",
            tone: "accent",
            icon: "Upload",
            label: t("settings.backup.import"),
            run: dispatch("backup-import"),
          },
        ]}
      />
      {settings?.showAdvancedSettings === true ? (
        <>
          <hr className="settings-divider" />
          <h4>Application Data &amp; Cache</h4>
          <div className="settings-desc settings-desc-block">
            {t("settings.maintenance.folder_desc")}
          </div>
          <ButtonRow actions={folderActions} />
        </>
      ) : null}
      <hr className="settings-divider" />
      <h4 className="danger-heading">{t("settings.reset.title")}</h4>
      <div className="settings-desc settings-desc-block">{t("settings.reset.description")}</div>
      <ButtonRow
        actions={[
          {
            testId: "factory-reset",
            tone: "danger",
            icon: "AlertTriangle",
            label: t("settings.reset.button"),
            run: dispatch("factory-reset"),
          },
        ]}
      />
    </section>
  );
}
