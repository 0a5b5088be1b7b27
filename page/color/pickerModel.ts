// The colour picker's state that lives outside React: the recent colours in
// local storage, the stored colour widgets grouped by profile and tab, and
// the geometry of the hue ring and saturation/value square.
import type { ProfileData } from "../data/profiles";
import type { HsvColor } from "./colorValues";

export const RECENT_COLORS_KEY = "lmx_recent_colors";
export const MAX_RECENT_COLORS = 8;

/** The recent colours, newest first; anything unreadable gives none. */
export function readRecentColors(storage: Storage | undefined = globalThis.localStorage): string[] {
  try {
    const parsed: unknown = JSON.parse(storage?.getItem(RECENT_COLORS_KEY) ?? "null");
    return Array.isArray(parsed)
      ? parsed.filter((entry): entry is string => typeof entry === "string")
      : [];
  } catch {
    return [];
  }
}

/**
 * The list with `text` (upper-cased) moved or added to the front and cut to
 * eight, stored at once; a storage failure keeps the new list in memory only.
 */
export function addRecentColor(
  list: readonly string[],
  text: string,
  storage: Storage | undefined = globalThis.localStorage,
): string[] {
  if (!text) return [...list];
  const upper = text.toUpperCase();
  const next = [upper, ...list.filter((entry) => entry.toUpperCase() !== upper)].slice(
    0,
    MAX_RECENT_COLORS,
  );
  try {
    storage?.setItem(RECENT_COLORS_KEY, JSON.stringify(next));
  } catch {
    // Storage full or switched off: the list still serves this dialog.
  }
  return next;
}

export interface PaletteEntry {
  id: string;
  title: string;
  colorValue: string;
}

export interface PaletteGroup {
  id: string;
  profileName: string;
  tabName: string;
  items: PaletteEntry[];
}

interface ColorSource {
  id: string;
  tabId: string;
  type: string;
  title?: string;
  colorValue?: string;
}

const isColorSource = (item: ColorSource) => item.type === "color" && !!item.colorValue;

const paletteEntry = (item: ColorSource): PaletteEntry => ({
  id: item.id,
  title: item.title || "Untitled",
  colorValue: item.colorValue ?? "",
});

/**
 * The colour widgets of every shown profile, per tab in tab order, then those
 * of the common tabs; widgets whose tab the profile lacks are left out.
 */
export function buildPaletteGroups(
  data: Pick<ProfileData, "profiles" | "commonItems">,
): PaletteGroup[] {
  const groups: PaletteGroup[] = [];
  for (const profile of data.profiles) {
    if (profile.hidden) continue;
    const colors = profile.items.filter(isColorSource);
    for (const tab of profile.tabs) {
      const items = colors.filter((item) => item.tabId === tab.id).map(paletteEntry);
      if (items.length === 0) continue;
      groups.push({
        id: `${profile.id}-${tab.id}`,
        profileName: profile.name,
        tabName: tab.name,
        items,
      });
    }
  }
  const common = data.commonItems.filter(isColorSource).map(paletteEntry);
  if (common.length > 0) {
    groups.push({ id: "common", profileName: "Common", tabName: "Common Tabs", items: common });
  }
  return groups;
}

// Canvas geometry, in CSS pixels.
export const CANVAS_SIZE = 230;
export const CENTER = CANVAS_SIZE / 2;
export const RING_OUTER = CANVAS_SIZE / 2 - 8;
export const RING_INNER = RING_OUTER - 18;
export const RING_MIDDLE = (RING_OUTER + RING_INNER) / 2;
const SQUARE_HALF = Math.floor(RING_INNER * 0.68 + 0.5);
export const SQUARE_MIN = CENTER - SQUARE_HALF;
export const SQUARE_SIDE = 2 * SQUARE_HALF;
const SQUARE_MAX = SQUARE_MIN + SQUARE_SIDE;
/** How far outside the ring and the square a press still takes them. */
const GRAB_MARGIN = 10;

export type DragTarget = "none" | "hue" | "sv";

/** What a press at (x, y) drags; the ring wins where the two overlap. */
export function hitTest(x: number, y: number): DragTarget {
  const distance = Math.hypot(x - CENTER, y - CENTER);
  if (distance >= RING_INNER - GRAB_MARGIN && distance <= RING_OUTER + GRAB_MARGIN) return "hue";
  const min = SQUARE_MIN - GRAB_MARGIN;
  const max = SQUARE_MAX + GRAB_MARGIN;
  if (x >= min && x <= max && y >= min && y <= max) return "sv";
  return "none";
}

/** The hue in whole degrees at (x, y): 0 to the right, 90 below the centre. */
export function hueAt(x: number, y: number): number {
  let degrees = (Math.atan2(y - CENTER, x - CENTER) * 180) / Math.PI;
  if (degrees < 0) degrees += 360;
  return Math.floor(degrees + 0.5);
}

const clampSquare = (v: number) => Math.min(SQUARE_MAX, Math.max(SQUARE_MIN, v));
const threeDecimals = (v: number) => Number(v.toFixed(3));

/** Saturation and value at (x, y) of the square, clamped to its edges. */
export function svAt(x: number, y: number): { s: number; v: number } {
  return {
    s: threeDecimals((clampSquare(x) - SQUARE_MIN) / SQUARE_SIDE),
    v: threeDecimals(1 - (clampSquare(y) - SQUARE_MIN) / SQUARE_SIDE),
  };
}

/** Paints the ring, the square and both markers for `hsv`. */
export function drawPicker(ctx: CanvasRenderingContext2D, hsv: HsvColor): void {
  ctx.clearRect(0, 0, CANVAS_SIZE, CANVAS_SIZE);
  const rad = (deg: number) => (deg * Math.PI) / 180;
  for (let w = 0; w < 360; w++) {
    ctx.beginPath();
    ctx.arc(CENTER, CENTER, RING_OUTER, rad(w - 0.7), rad(w + 0.7));
    ctx.arc(CENTER, CENTER, RING_INNER, rad(w + 0.7), rad(w - 0.7), true);
    ctx.closePath();
    ctx.fillStyle = `hsl(${w}, 100%, 50%)`;
    ctx.fill();
  }
  const marker = (x: number, y: number, outer: number, outerWidth: number, inner: number) => {
    ctx.beginPath();
    ctx.arc(x, y, outer, 0, Math.PI * 2);
    ctx.strokeStyle = "#ffffff";
    ctx.lineWidth = outerWidth;
    ctx.stroke();
    ctx.beginPath();
    ctx.arc(x, y, inner, 0, Math.PI * 2);
    ctx.strokeStyle = "#000000";
    ctx.lineWidth = 1;
    ctx.stroke();
  };
  marker(
    CENTER + RING_MIDDLE * Math.cos(rad(hsv.h)),
    CENTER + RING_MIDDLE * Math.sin(rad(hsv.h)),
    7,
    2.5,
    5.5,
  );
  const across = ctx.createLinearGradient(SQUARE_MIN, 0, SQUARE_MAX, 0);
  across.addColorStop(0, "#ffffff");
  across.addColorStop(1, `hsl(${hsv.h}, 100%, 50%)`);
  ctx.fillStyle = across;
  ctx.fillRect(SQUARE_MIN, SQUARE_MIN, SQUARE_SIDE, SQUARE_SIDE);
  const down = ctx.createLinearGradient(0, SQUARE_MIN, 0, SQUARE_MAX);
  down.addColorStop(0, "rgba(0, 0, 0, 0)");
  down.addColorStop(1, "#000000");
  ctx.fillStyle = down;
  ctx.fillRect(SQUARE_MIN, SQUARE_MIN, SQUARE_SIDE, SQUARE_SIDE);
  ctx.strokeStyle = "rgba(255, 255, 255, 0.25)";
  ctx.lineWidth = 1;
  ctx.strokeRect(SQUARE_MIN, SQUARE_MIN, SQUARE_SIDE, SQUARE_SIDE);
  marker(SQUARE_MIN + hsv.s * SQUARE_SIDE, SQUARE_MIN + (1 - hsv.v) * SQUARE_SIDE, 6, 2, 4.5);
}
