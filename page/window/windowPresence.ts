// Pure rules of the page's window presence: which tab a program in front
// selects, when the working set is trimmed, and when a press on the app icon
// becomes a window move.
import type { Tab } from "../data/profiles";
import type { SettingsRecord } from "../data/settings";

type TrimSettings = Partial<
  Pick<
    SettingsRecord,
    | "memoryTrimEnabled"
    | "memoryTrimDelaySeconds"
    | "activeMemoryTrimEnabled"
    | "activeMemoryTrimIntervalMinutes"
  >
>;

/**
 * The first tab whose associated program has this executable name, ignoring
 * letter case; none for an empty name or when no tab matches.
 */
export function findTabForProcess(tabs: readonly Tab[], processName: unknown): Tab | undefined {
  if (typeof processName !== "string" || processName === "") return undefined;
  const wanted = processName.toLowerCase();
  return tabs.find(
    (tab) =>
      typeof tab.associatedProcess === "string" &&
      tab.associatedProcess !== "" &&
      tab.associatedProcess.toLowerCase() === wanted,
  );
}

/** The longest delay a browser timer keeps; longer ones would fire at once. */
export const MAX_TIMER_DELAY_MS = 2 ** 31 - 1;

/** A delay that a timer honours: not negative and not beyond the timer's limit. */
export function timerDelayMs(ms: number): number {
  return Math.min(Math.max(0, ms), MAX_TIMER_DELAY_MS);
}

const numberOr = (value: unknown, fallback: number): number =>
  typeof value === "number" && Number.isFinite(value) ? value : fallback;

/**
 * Milliseconds from the window's hiding to the trim of the working set; 0
 * trims at once, null means trimming after hiding is off.
 */
export function hiddenTrimDelayMs(settings: TrimSettings): number | null {
  if (settings.memoryTrimEnabled === false) return null;
  return timerDelayMs(numberOr(settings.memoryTrimDelaySeconds, 30) * 1000);
}

/** The interval of the trim while the window is shown, in minutes; null when off. */
export function activeTrimIntervalMinutes(settings: TrimSettings): number | null {
  if (settings.activeMemoryTrimEnabled === false) return null;
  const minutes = numberOr(settings.activeMemoryTrimIntervalMinutes, 5);
  return minutes > 0 ? minutes : null;
}

/** The pointer distance in CSS pixels up to which a press on the app icon stays a click. */
export const ICON_DRAG_THRESHOLD_PX = 5;

/** Whether the pointer has gone far enough from the press to move the window. */
export function startsWindowDrag(
  start: { x: number; y: number },
  current: { x: number; y: number },
): boolean {
  return (
    Math.abs(current.x - start.x) > ICON_DRAG_THRESHOLD_PX ||
    Math.abs(current.y - start.y) > ICON_DRAG_THRESHOLD_PX
  );
}
