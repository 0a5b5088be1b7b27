// The settings page's Display section: which monitor and where the window
// appears, and its size.
import type { KeyboardEvent, RefObject } from "react";
import type { DisplayPosition, DisplayTarget, WindowSizeMode } from "../data/settings";
import { fieldUpdater, type SectionProps } from "./GeneralSettingsSection";

export interface DisplaySettingsSectionProps extends SectionProps {
  inputWidth: string;
  inputHeight: string;
  isEditingWidthRef: RefObject<boolean>;
  isEditingHeightRef: RefObject<boolean>;
  inputWidthRef: RefObject<string>;
  inputHeightRef: RefObject<string>;
  inputDebounceTimerRef: RefObject<ReturnType<typeof setTimeout> | null>;
  handleWidthChange: (text: string) => void;
  handleHeightChange: (text: string) => void;
  applyWindowSize: (width: string, height: string) => void;
  onWindowSizeModeChange: (mode: WindowSizeMode) => void;
}

/** An offset as typed: a decimal integer, 0 when the text holds none. */
export function parseOffset(text: string): number {
  const n = parseInt(text, 10);
  return Number.isNaN(n) ? 0 : n;
}

const positionOptions: readonly { value: DisplayPosition; key: string }[] = [
  { value: "previous", key: "settings.display.position.previous" },
  { value: "center", key: "settings.display.position.center" },
  { value: "mouse", key: "settings.display.position.mouse" },
  { value: "top-left", key: "settings.display.position.top_left" },
  { value: "top-right", key: "settings.display.position.top_right" },
];

export function DisplaySettingsSection(props: DisplaySettingsSectionProps) {
  const { settings, onUpdateSettings, t } = props;
  const {
    isEditingWidthRef,
    isEditingHeightRef,
    inputWidthRef,
    inputHeightRef,
    inputDebounceTimerRef,
    applyWindowSize,
  } = props;
  const update = fieldUpdater(settings, onUpdateSettings);
  const position = settings?.displayPosition || "previous";
  const sizeMode = settings?.windowSize || "previous";

  /** Leaving a size input or pressing Enter in it applies both values at once. */
  const finishEditing = (editingRef: RefObject<boolean>) => {
    editingRef.current = false;
    const timer = inputDebounceTimerRef.current;
    if (timer !== null) clearTimeout(timer);
    inputDebounceTimerRef.current = null;
    applyWindowSize(inputWidthRef.current, inputHeightRef.current);
  };
  const onEnter = (event: KeyboardEvent<HTMLInputElement>) => {
    // Blurring applies the values through the blur handler.
    if (event.key === "Enter") event.currentTarget.blur();
  };

  return (
    <section className="settings-section" data-testid="settings-display">
      <h3>Display</h3>
      <div className="settings-row">
        <label className="settings-label" htmlFor="settings-display-target">
          {t("settings.display.monitor")}
        </label>
        <select
          id="settings-display-target"
          data-testid="settings-display-target"
          value={settings?.displayTarget || "mouse"}
          onChange={(e) => update("displayTarget", e.target.value as DisplayTarget)}
        >
          <option value="mouse">{t("settings.display.monitor.mouse")}</option>
          <option value="previous">{t("settings.display.monitor.previous")}</option>
        </select>
      </div>
      <div className="settings-row">
        <label className="settings-label" htmlFor="settings-display-position">
          {t("settings.display.position")}
        </label>
        <select
          id="settings-display-position"
          data-testid="settings-display-position"
          value={position}
          onChange={(e) => update("displayPosition", e.target.value as DisplayPosition)}
        >
          {positionOptions.map((option) => (
            <option key={option.value} value={option.value}>
              {t(option.key)}
            </option>
          ))}
        </select>
        {position === "top-left" || position === "top-right" ? (
          <div className="settings-inline">
            <span className="settings-caption">X:</span>
            <input
              type="number"
              className="settings-number-input"
              data-testid="settings-offset-x"
              value={settings?.displayOffsetX ?? 0}
              onChange={(e) => update("displayOffsetX", parseOffset(e.target.value))}
            />
            <span className="settings-caption">px, Y:</span>
            <input
              type="number"
              className="settings-number-input"
              data-testid="settings-offset-y"
              value={settings?.displayOffsetY ?? 0}
              onChange={(e) => update("displayOffsetY", parseOffset(e.target.value))}
            />
            <span className="settings-caption">{t("settings.display.offset_label")}</span>
          </div>
        ) : null}
      </div>
      <div className="settings-row">
        <label className="settings-label" htmlFor="settings-window-size">
          {t("settings.window.size")}
        </label>
        <select
          id="settings-window-size"
          data-testid="settings-window-size"
          value={sizeMode}
          onChange={(e) => props.onWindowSizeModeChange(e.target.value as WindowSizeMode)}
        >
          <option value="previous">{t("settings.window.size.previous")}</option>
          <option value="fixed">{t("settings.window.size.fixed")}</option>
        </select>
        {sizeMode === "fixed" ? (
          <div className="settings-inline">
            <input
              type="number"
              className="settings-number-input"
              data-testid="settings-window-width"
              min={300}
              max={4000}
              placeholder="Width"
              title="Width (px)"
              value={props.inputWidth}
              onChange={(e) => props.handleWidthChange(e.target.value)}
              onFocus={() => {
                isEditingWidthRef.current = true;
              }}
              onBlur={() => finishEditing(isEditingWidthRef)}
              onKeyDown={onEnter}
            />
            <span>x</span>
            <input
              type="number"
              className="settings-number-input"
              data-testid="settings-window-height"
              min={200}
              max={3000}
              placeholder="Height"
              title="Height (px)"
              value={props.inputHeight}
              onChange={(e) => props.handleHeightChange(e.target.value)}
              onFocus={() => {
                isEditingHeightRef.current = true;
              }}
              onBlur={() => finishEditing(isEditingHeightRef)}
              onKeyDown={onEnter}
            />
            <span className="settings-caption">(Width x Height)</span>
          </div>
        ) : null}
      </div>
    </section>
  );
}
