// The settings page's Performance section (shown with the advanced
// settings): trimming the working set when hidden and while shown, and the
// most guide outlines the edit grid draws.
import { useState, type ReactNode } from "react";
import { fieldUpdater, type SectionProps } from "./GeneralSettingsSection";

/** The guide-slot limit for a typed text: 1000 for no number, 0 for a negative one. */
export function guideSlotsFromText(text: string): number {
  const n = parseInt(text, 10);
  if (Number.isNaN(n)) return 1000;
  return n < 0 ? 0 : n;
}

/** A block under a checkbox, dimmed and out of reach while the checkbox is off. */
function DependentBlock({ enabled, children }: { enabled: boolean; children: ReactNode }) {
  return (
    <div
      className={enabled ? "settings-dependent" : "settings-dependent off"}
      data-testid="settings-dependent"
      aria-disabled={!enabled}
    >
      {children}
    </div>
  );
}

function Slider(props: {
  testId: string;
  value: number;
  min: number;
  max: number;
  step: number;
  unit: string;
  onChange: (value: number) => void;
}) {
  return (
    <div className="settings-inline">
      <input
        type="range"
        className="settings-slider"
        data-testid={props.testId}
        min={props.min}
        max={props.max}
        step={props.step}
        value={props.value}
        onChange={(e) => props.onChange(parseInt(e.target.value, 10))}
      />
      <span className="settings-slider-value" data-testid={`${props.testId}-value`}>
        {props.value} {props.unit}
      </span>
    </div>
  );
}

/** The guide-slot input keeps the typed text, so it can be emptied while typing. */
function GuideSlotsInput({ value, onStore }: { value: number; onStore: (value: number) => void }) {
  const [text, setText] = useState(String(value));
  const [seen, setSeen] = useState(value);
  if (seen !== value) {
    setSeen(value);
    if (guideSlotsFromText(text) !== value) setText(String(value));
  }
  return (
    <input
      type="number"
      className="settings-guide-slots"
      data-testid="settings-max-guide-slots"
      min={0}
      max={10000}
      step={100}
      value={text}
      onChange={(e) => {
        setText(e.target.value);
        onStore(guideSlotsFromText(e.target.value));
      }}
    />
  );
}

export function PerformanceSettingsSection({ settings, onUpdateSettings, t }: SectionProps) {
  if (settings?.showAdvancedSettings !== true) return null;
  const update = fieldUpdater(settings, onUpdateSettings);
  const trimWhenHidden = settings.memoryTrimEnabled !== false;
  const trimWhileShown = settings.activeMemoryTrimEnabled !== false;
  return (
    <section className="settings-section" data-testid="settings-performance">
      <h3>{t("settings.performance.title")}</h3>
      <h4>{t("settings.performance.memory_opt_title")}</h4>
      <div className="settings-desc settings-desc-block">
        {t("settings.performance.memory_opt_desc")}
      </div>
      <label className="settings-checkbox-label settings-row">
        <input
          type="checkbox"
          id="memoryTrimEnabled"
          checked={trimWhenHidden}
          onChange={(e) => update("memoryTrimEnabled", e.target.checked)}
        />
        {t("settings.performance.trim_toggle")}
      </label>
      <DependentBlock enabled={trimWhenHidden}>
        <h4>{t("settings.performance.trim_delay_title")}</h4>
        <div className="settings-desc">{t("settings.performance.trim_delay_desc")}</div>
        <Slider
          testId="settings-trim-delay"
          value={settings.memoryTrimDelaySeconds ?? 30}
          min={0}
          max={120}
          step={5}
          unit={t("settings.performance.trim_delay_unit")}
          onChange={(v) => update("memoryTrimDelaySeconds", v)}
        />
      </DependentBlock>
      <hr className="settings-divider dashed" />
      <label className="settings-checkbox-label settings-row">
        <input
          type="checkbox"
          id="activeMemoryTrimEnabled"
          checked={trimWhileShown}
          onChange={(e) => update("activeMemoryTrimEnabled", e.target.checked)}
        />
        {t("settings.performance.active_trim_toggle")}
      </label>
      <DependentBlock enabled={trimWhileShown}>
        <h4>{t("settings.performance.active_trim_interval_title")}</h4>
        <div className="settings-desc">{t("settings.performance.active_trim_interval_desc")}</div>
        <Slider
          testId="settings-trim-interval"
          value={settings.activeMemoryTrimIntervalMinutes ?? 5}
          min={1}
          max={60}
          step={1}
          unit={t("settings.performance.active_trim_interval_unit")}
          onChange={(v) => update("activeMemoryTrimIntervalMinutes", v)}
        />
      </DependentBlock>
      <hr className="settings-divider" />
      <h4>{t("settings.performance.max_guide_slots_title")}</h4>
      <div className="settings-desc settings-desc-block">
        {t("settings.performance.max_guide_slots_desc")}
      </div>
      <div className="settings-inline">
        <GuideSlotsInput
          value={settings.maxGuideSlots ?? 1000}
          onStore={(v) => update("maxGuideSlots", v)}
        />
        <span className="settings-caption">{t("settings.performance.max_guide_slots_unit")}</span>
      </div>
    </section>
  );
}
