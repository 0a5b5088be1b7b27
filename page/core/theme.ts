// How the settings reach the theme: the root component puts the result of
// `appContainerStyle` on its "app-container" element, whose background is
// `--bg-base-rgb` at the opacity `--bg-opacity` (theme.css).
import type { CSSProperties } from "react";
import { defaultSettings, type SettingsRecord } from "../data/settings";

export const BG_OPACITY_VAR = "--bg-opacity";

/**
 * The container's background opacity: `transparencyLevel` (kept within 0..1,
 * the default for a value that is not a number) while transparency is on,
 * else fully opaque.
 */
export function backgroundOpacity(
  settings: Pick<SettingsRecord, "enableTransparency" | "transparencyLevel">,
): number {
  if (!settings.enableTransparency) return 1;
  const level: unknown = settings.transparencyLevel;
  if (typeof level !== "number" || !Number.isFinite(level)) {
    return defaultSettings.transparencyLevel;
  }
  return Math.min(1, Math.max(0, level));
}

/** The inline style that carries `--bg-opacity` to the app container. */
export function appContainerStyle(
  settings: Pick<SettingsRecord, "enableTransparency" | "transparencyLevel">,
): CSSProperties {
  return { [BG_OPACITY_VAR]: String(backgroundOpacity(settings)) } as CSSProperties;
}
