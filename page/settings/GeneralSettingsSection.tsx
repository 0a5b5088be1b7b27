// The settings page's General section: language, guide, update check, start at
// login, start-up visibility and window transparency.
import type { ChangeEvent } from "react";
import { Icon } from "../shared/icons";
import type { LanguageSetting, SettingsRecord } from "../data/settings";

export interface SectionProps {
  settings: SettingsRecord | undefined;
  onUpdateSettings: ((settings: SettingsRecord) => void) | undefined;
  t: (key: string) => string;
}

export interface GeneralSettingsSectionProps extends SectionProps {
  onAutostartToggle: (event: ChangeEvent<HTMLInputElement>) => void;
}

/** One labelled checkbox of the section. */
function SettingsCheckbox(props: {
  testId: string;
  checked: boolean;
  label: string;
  onChange: (event: ChangeEvent<HTMLInputElement>) => void;
}) {
  return (
    <label className="settings-checkbox-label">
      <input
        type="checkbox"
        data-testid={props.testId}
        checked={props.checked}
        onChange={props.onChange}
      />
      {props.label}
    </label>
  );
}

/** The language options; the labels name each language in itself and in English. */
export const languageOptions: readonly { value: LanguageSetting; label: string }[] = [
  { value: "auto", label: "" },
  { value: "en", label: "English (英語)" },
  { value: "ja", label: "日本語 (Japanese)" },
  { value: "de", label: "Deutsch (German)" },
  { value: "es", label: "Español (Spanish)" },
  { value: "fr", label: "Français (French)" },
  { value: "ko", label: "한국어 (Korean)" },
  { value: "pt", label: "Português (Portuguese)" },
  { value: "vi", label: "Tiếng Việt (Vietnamese)" },
  { value: "zh-hans", label: "简体中文 (Simplified Chinese)" },
  { value: "zh-hant", label: "繁體中文 (Traditional Chinese)" },
];

/** A setter that stores a copy of the record with one field replaced. */
export function fieldUpdater(
  settings: SettingsRecord | undefined,
  onUpdateSettings: ((settings: SettingsRecord) => void) | undefined,
) {
  return <K extends keyof SettingsRecord>(field: K, value: SettingsRecord[K]) => {
    if (!settings || !onUpdateSettings) return;
    onUpdateSettings({ ...settings, [field]: value });
  };
}

/** The opacity level as a whole percentage. */
export const percentText = (level: number) => `${Math.floor(level * 100 + 0.5)}%`;

export function GeneralSettingsSection({
  settings,
  onUpdateSettings,
  onAutostartToggle,
  t,
}: GeneralSettingsSectionProps) {
  const update = fieldUpdater(settings, onUpdateSettings);
  const transparency = settings?.enableTransparency ?? true;
  const level = settings?.transparencyLevel ?? 0.85;
  return (
    <section className="settings-section" data-testid="settings-general">
      <h3>General</h3>
      <div className="settings-row">
        <label className="settings-label" htmlFor="settings-language">
          {t("settings.language")}
        </label>
        <select
          id="settings-language"
          data-testid="settings-language"
          value={settings?.language || "auto"}
          onChange={(e) => update("language", e.target.value as LanguageSetting)}
        >
          {languageOptions.map((option) => (
            <option key={option.value} value={option.value}>
              {option.value === "auto" ? t("settings.language.auto") : option.label}
            </option>
          ))}
        </select>
      </div>
      <div className="settings-row">
        <button
          type="button"
          className="settings-action-btn"
          data-testid="settings-open-guide"
          title={t("guide.open_desc")}
          onClick={() => window.dispatchEvent(new CustomEvent("open-guide"))}
        >
          <Icon name="BookOpen" size={16} />
          {t("guide.open_button")}
        </button>
      </div>
      <div className="settings-row">
        <SettingsCheckbox
          testId="settings-check-for-updates"
          checked={settings?.checkForUpdates ?? true}
          label={t("settings.check_for_updates")}
          onChange={(e) => update("checkForUpdates", e.target.checked)}
        />
        <button
          type="button"
          className="settings-action-btn settings-indented"
          data-testid="settings-test-update-dialog"
          onClick={() => window.dispatchEvent(new CustomEvent("open-update-dialog"))}
        >
          <Icon name="ArrowUpCircle" size={14} />
          {t("settings.check_for_updates.test")}
        </button>
      </div>
      <div className="settings-row">
        <SettingsCheckbox
          testId="settings-autostart"
          checked={settings?.autostart ?? false}
          label={t("settings.autostart")}
          onChange={onAutostartToggle}
        />
      </div>
      <div className="settings-row">
        <SettingsCheckbox
          testId="settings-show-on-startup"
          checked={settings?.showWindowOnStartup ?? true}
          label={t("settings.show_window_on_startup")}
          onChange={(e) => update("showWindowOnStartup", e.target.checked)}
        />
      </div>
      <div className="settings-row">
        <SettingsCheckbox
          testId="settings-transparency"
          checked={transparency}
          label={t("settings.transparency")}
          onChange={(e) => update("enableTransparency", e.target.checked)}
        />
        {transparency ? (
          <div className="settings-inline settings-indented">
            <span className="settings-caption">Opacity:</span>
            <input
              type="range"
              className="settings-opacity-slider"
              data-testid="settings-opacity"
              min="0.1"
              max="1.0"
              step="0.05"
              value={level}
              onChange={(e) => update("transparencyLevel", Number(e.target.value))}
            />
            <span className="settings-caption" data-testid="settings-opacity-value">
              {percentText(level)}
            </span>
          </div>
        ) : null}
      </div>
    </section>
  );
}
