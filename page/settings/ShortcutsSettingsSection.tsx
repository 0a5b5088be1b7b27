// The settings page's Shortcuts section: the global shortcut, the in-app
// shortcuts with their clashes marked, and the inverse action modifier.
import { Fragment, useMemo } from "react";
import { Icon } from "../shared/icons";
import {
  type InAppShortcutId,
  type InAppShortcuts,
  type InverseActionModifier,
} from "../data/settings";
import { fieldUpdater, type SectionProps } from "./GeneralSettingsSection";
import { findShortcutConflicts } from "./shortcutKeys";
import { ShortcutRecorder } from "./ShortcutRecorder";
import { useGlobalShortcutStatus } from "./useGlobalShortcutStatus";

export const DEFAULT_GLOBAL_SHORTCUT = "Control+Shift+Space";

export interface ShortcutsSettingsSectionProps extends SectionProps {
  inAppShortcuts: Partial<InAppShortcuts>;
  onShortcutChange: (shortcut: string) => void;
  onInAppShortcutChange: (id: InAppShortcutId, shortcut: string) => void;
  onResetInAppShortcuts: () => void;
  onRecordingChange: (recording: boolean) => void;
}

const modifierOptions: readonly { value: string; label: string; key?: string }[] = [
  { value: "Control", label: "Ctrl" },
  { value: "Control+Shift", label: "Ctrl + Shift" },
  { value: "Control+Alt", label: "Ctrl + Alt" },
  { value: "Alt", label: "Alt" },
  { value: "Alt+Shift", label: "Alt + Shift" },
  { value: "Shift", label: "Shift" },
  { value: "None", label: "", key: "settings.shortcut.modifier_none" },
  { value: "Disabled", label: "", key: "settings.shortcut.modifier_disabled" },
];

const modifierBadges = (value: string): string[] =>
  value === "None" || value === "Disabled"
    ? []
    : value.split("+").map((m) => (m === "Control" ? "Ctrl" : m));

interface RecorderRow {
  id: Exclude<InAppShortcutId, "tabModifier" | "profileModifier">;
  key: string;
  allowSingleKey?: boolean;
  tooltip?: string;
}

const recorderRows: readonly RecorderRow[] = [
  { id: "nextTab", key: "settings.shortcut.in_app.next_tab" },
  { id: "prevTab", key: "settings.shortcut.in_app.prev_tab" },
  { id: "toggleEditMode", key: "settings.shortcut.in_app.edit" },
  {
    id: "toggleAlwaysOnTop",
    key: "settings.shortcut.in_app.pin",
    tooltip: "settings.shortcut.in_app.pin_tooltip",
  },
  { id: "hideWindow", key: "settings.shortcut.in_app.hide" },
  { id: "reloadApp", key: "settings.shortcut.in_app.reload" },
  { id: "pasteFromClipboard", key: "settings.shortcut.in_app.paste_clipboard" },
  { id: "undo", key: "settings.shortcut.in_app.undo" },
  { id: "redo", key: "settings.shortcut.in_app.redo" },
  { id: "deleteWidget", key: "settings.shortcut.in_app.delete_widget", allowSingleKey: true },
  { id: "close", key: "settings.shortcut.in_app.close", allowSingleKey: true },
];

export function ShortcutsSettingsSection(props: ShortcutsSettingsSectionProps) {
  const { settings, onUpdateSettings, inAppShortcuts, onRecordingChange, t } = props;
  const update = fieldUpdater(settings, onUpdateSettings);
  const globalShortcut = settings?.globalShortcut ?? DEFAULT_GLOBAL_SHORTCUT;
  const shortcutStatus = useGlobalShortcutStatus();
  const conflicts = useMemo(
    () => findShortcutConflicts(globalShortcut, inAppShortcuts),
    [globalShortcut, inAppShortcuts],
  );
  const rowClass = (id: string) =>
    `settings-shortcut-row${conflicts.has(id) ? " settings-shortcut-conflict" : ""}`;

  const modifierRow = (
    id: "tabModifier" | "profileModifier",
    labelKey: string,
    fallback: string,
    digits: string[],
  ) => {
    const value = inAppShortcuts[id] || fallback;
    return (
      <div
        className={rowClass(id)}
        data-testid={`shortcut-row-${id}`}
        data-conflict={conflicts.has(id)}
      >
        <span className="settings-shortcut-label">{t(labelKey)}</span>
        <div className="settings-shortcut-control">
          <select
            className="settings-modifier-select"
            data-testid={`shortcut-${id}`}
            value={value}
            onChange={(e) => props.onInAppShortcutChange(id, e.target.value)}
          >
            {modifierOptions.map((option) => (
              <option key={option.value} value={option.value}>
                {option.key ? t(option.key) : option.label}
              </option>
            ))}
          </select>
          <span
            className={`shortcut-keys-display settings-modifier-preview${value === "Disabled" ? " disabled" : ""}`}
          >
            {modifierBadges(value).map((label) => (
              <Fragment key={label}>
                <span className="shortcut-key-badge">{label}</span>
                <span className="shortcut-separator">+</span>
              </Fragment>
            ))}
            {digits.map((digit, i) =>
              digit === "〜" || digit === "," ? (
                <span key={i} className="shortcut-separator">
                  {digit}
                </span>
              ) : (
                <span key={i} className="shortcut-key-badge">
                  {digit}
                </span>
              ),
            )}
          </span>
        </div>
      </div>
    );
  };

  return (
    <section className="settings-section" data-testid="settings-shortcuts">
      <h3>Shortcuts</h3>
      <div
        className={`settings-global-shortcut${conflicts.has("global") ? " settings-shortcut-conflict" : ""}`}
        data-testid="shortcut-row-global"
        data-conflict={conflicts.has("global")}
      >
        <div className="settings-label">{t("settings.shortcut.global")}</div>
        <ShortcutRecorder
          value={globalShortcut}
          onChange={props.onShortcutChange}
          onRecordingChange={onRecordingChange}
          t={t}
          testId="shortcut-global"
        />
        <div className="settings-desc">{t("settings.shortcut.hint")}</div>
        {shortcutStatus?.route === "portal" && shortcutStatus.trigger !== "" && (
          <div className="settings-desc" data-testid="shortcut-desktop-trigger">
            {t("settings.shortcut.desktop_trigger")} {shortcutStatus.trigger}
          </div>
        )}
        {shortcutStatus?.route === "key-grab-without-portal" && (
          <div className="settings-notice" data-testid="shortcut-no-portal" role="note">
            {t("settings.shortcut.no_portal")}
          </div>
        )}
      </div>
      <hr className="settings-divider" />
      <div className="settings-subheading-row">
        <h4>{t("settings.shortcut.in_app")}</h4>
        <button
          type="button"
          className="settings-small-btn"
          data-testid="shortcut-reset"
          title="Reset all in-app shortcuts to defaults"
          onClick={props.onResetInAppShortcuts}
        >
          {t("settings.shortcut.reset")}
        </button>
      </div>
      {modifierRow("tabModifier", "settings.shortcut.in_app.tab", "Control", [
        "1",
        "〜",
        "9",
        ",",
        "0",
      ])}
      {modifierRow("profileModifier", "settings.shortcut.in_app.profile", "Control+Shift", [
        "1",
        "〜",
        "5",
      ])}
      {recorderRows.map((row) => (
        <div
          key={row.id}
          className={rowClass(row.id)}
          data-testid={`shortcut-row-${row.id}`}
          data-conflict={conflicts.has(row.id)}
        >
          <span className="settings-shortcut-label">
            {t(row.key)}
            {row.tooltip ? (
              <span className="tooltip-container">
                <Icon name="Info" size={14} className="tooltip-icon" />
                <span className="tooltip-text">{t(row.tooltip)}</span>
              </span>
            ) : null}
          </span>
          <div className="settings-shortcut-control recorder">
            <ShortcutRecorder
              value={inAppShortcuts[row.id] ?? ""}
              onChange={(shortcut) => props.onInAppShortcutChange(row.id, shortcut)}
              onRecordingChange={onRecordingChange}
              allowSingleKey={row.allowSingleKey}
              compact
              t={t}
              testId={`shortcut-${row.id}`}
            />
          </div>
        </div>
      ))}
      <hr className="settings-divider" />
      <div className="settings-row">
        <label className="settings-label" htmlFor="settings-inverse-modifier">
          Action Invert Modifier Key
        </label>
        <select
          id="settings-inverse-modifier"
          data-testid="settings-inverse-modifier"
          value={settings?.inverseActionModifier ?? "Shift"}
          onChange={(e) => update("inverseActionModifier", e.target.value as InverseActionModifier)}
        >
          <option value="Shift">Shift</option>
          <option value="Control">Ctrl</option>
          <option value="Alt">Alt</option>
          <option value="None">None (Disabled)</option>
        </select>
        <div className="settings-desc">{t("settings.shortcut.inverse_modifier_desc")}</div>
      </div>
    </section>
  );
}
