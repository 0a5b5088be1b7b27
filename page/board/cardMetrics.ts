// Sizes of a widget card and of the icon and title inside it, worked out from
// the widget's cells and the grid configuration alone. Text is never measured
// in the page: a character-class width estimate stands in for it.
import type { Item, SizeSetting } from "../data/profiles";
import { defaultGridConfig, type GridConfig } from "./grid";

export interface CardMetrics {
  cardW: number;
  cardH: number;
  /** Size inside the card's padding. */
  availW: number;
  availH: number;
  /** Height left for icon and title together. */
  contentH: number;
  hasIcon: boolean;
  hasTitle: boolean;
}

/** The fields of an item that its sizes depend on. */
export type SizedItem = Pick<
  Item,
  "w" | "h" | "title" | "iconType" | "iconSize" | "titleFontSize" | "iconPosition" | "titleWrap"
>;

/** Nearest whole number, halves going up. */
export const round = (v: number): number => Math.floor(v + 0.5);

const namedIconSizes: Record<string, number> = { small: 22, medium: 32, large: 48 };
const namedTitleSizes: Record<string, number> = { small: 11, medium: 13, large: 16 };

const hasText = (text: unknown): boolean => typeof text === "string" && text.trim() !== "";

/** A cell count: at least 1; missing, zero or unusable values count as 1. */
const cells = (value: unknown): number =>
  typeof value === "number" && Number.isFinite(value) && value >= 1 ? value : 1;

const isFill = (item: SizedItem) => item.iconSize === "fill" || item.titleFontSize === "fill";

export function cardMetrics(
  item: SizedItem,
  config: Pick<GridConfig, "slotSize" | "gap"> = defaultGridConfig,
): CardMetrics {
  const slot = config.slotSize ?? defaultGridConfig.slotSize;
  const gap = config.gap ?? defaultGridConfig.gap;
  const across = cells(item.w);
  const down = cells(item.h);
  const cardW = across * slot + (across - 1) * gap;
  const cardH = down * slot + (down - 1) * gap;
  const fill = isFill(item);
  const padding = (size: number) =>
    Math.min(fill ? 10 : 32, 2 * Math.max(2, Math.floor(size * 0.15)));
  const availW = Math.max(6, cardW - padding(cardW));
  const availH = Math.max(6, cardH - padding(cardH));
  const hasIcon = item.iconType !== "none";
  const hasTitle = hasText(item.title);
  const iconTitleGap = hasIcon && hasTitle ? Math.min(fill ? 4 : 10, Math.floor(availH * 0.1)) : 0;
  const contentH = Math.max(6, availH - iconTitleGap);
  return { cardW, cardH, availW, availH, contentH, hasIcon, hasTitle };
}

/**
 * The estimated width of a text in ems: 0.55 for printable ASCII and
 * half-width katakana, 1 for every other UTF-16 unit; at least 0.5 for any
 * non-empty text.
 */
export function textWidthUnits(text: string | null | undefined): number {
  if (!text) return 0;
  let units = 0;
  for (let i = 0; i < text.length; i++) {
    const code = text.charCodeAt(i);
    const narrow = (code >= 32 && code <= 126) || (code >= 0xff61 && code <= 0xff9f);
    units += narrow ? 0.55 : 1;
  }
  return Math.max(0.5, units);
}

/** Whether a title at `fontSize` pixels would not fit on one line of `width`. */
export function titleNeedsTwoLines(
  title: string | null | undefined,
  fontSize: number,
  width: number,
): boolean {
  return textWidthUnits(title) * fontSize > width * 0.95;
}

/** Icon and title sizes when both are set to fill the card. */
export function fillLayout(
  title: string | null | undefined,
  width: number,
  height: number,
): { icon: number; title: number } {
  const u = textWidthUnits(title);
  const f = Math.floor((height * 0.4) / 1.25);
  const b = u === 0 ? f : Math.floor((width * 0.95) / u);
  const g = Math.min(f, b);
  if (g >= 11 && g >= Math.floor(f * 0.55)) {
    return {
      icon: Math.max(2, Math.min(width, round(height * 0.6))),
      title: Math.max(2, g),
    };
  }
  const twoLineLimit = Math.floor((height * 0.5) / 2.5);
  return {
    icon: Math.max(2, Math.min(width, round(height * 0.5))),
    title: Math.max(
      2,
      u === 0 ? twoLineLimit : Math.min(twoLineLimit, Math.floor((width * 1.9) / u)),
    ),
  };
}

/** The row of a size table for the smaller side of the card. */
function sizeBand(m: number): 0 | 1 | 2 | 3 | 4 {
  if (m < 44) return 0;
  if (m < 75) return 1;
  if (m < 130) return 2;
  if (m < 200) return 3;
  return 4;
}

const autoIconBeside = [14, 22, 30, 40, 48];
const autoIconAboveWithTitle = [12, 22, 30, 44, 56];
const autoIconAboveNoTitle = [16, 28, 38, 52, 64];
const autoTitleBeside = [9, 11, 13, 14, 16];
const autoTitleAbove = [8, 11, 13, 15, 18];

/** A number or a named size; null for "fill" and anything automatic. */
function fixedSize(value: SizeSetting | undefined, named: Record<string, number>): number | null {
  if (typeof value === "number") return value;
  if (typeof value === "string" && Object.hasOwn(named, value)) return named[value];
  return null;
}

/** The icon's size in pixels. */
export function resolveIconSize(
  item: SizedItem,
  config: Pick<GridConfig, "slotSize" | "gap"> = defaultGridConfig,
): number {
  const fixed = fixedSize(item.iconSize, namedIconSizes);
  if (fixed !== null) return fixed;
  const m = cardMetrics(item, config);
  const beside = item.iconPosition === "beside";
  if (item.iconSize === "fill") {
    if (beside) return Math.max(2, Math.min(round(m.cardH * 0.85), round(m.availW * 0.4)));
    if (!m.hasTitle) return Math.max(2, round(0.88 * Math.min(m.availW, m.contentH)));
    if (item.titleFontSize === "fill") return fillLayout(item.title, m.availW, m.contentH).icon;
    const titleSize = resolveTitleFontSize(item, config);
    const reserve = titleNeedsTwoLines(item.title, titleSize, m.availW)
      ? round(titleSize * 2.5)
      : round(titleSize * 1.25);
    return Math.max(2, Math.min(m.availW, Math.max(2, m.contentH - reserve - 4)));
  }
  const band = sizeBand(Math.min(m.cardW, m.cardH));
  if (beside) return autoIconBeside[band];
  return m.hasTitle ? autoIconAboveWithTitle[band] : autoIconAboveNoTitle[band];
}

/** The title's font size in pixels. */
export function resolveTitleFontSize(
  item: SizedItem,
  config: Pick<GridConfig, "slotSize" | "gap"> = defaultGridConfig,
): number {
  const fixed = fixedSize(item.titleFontSize, namedTitleSizes);
  if (fixed !== null) return fixed;
  const m = cardMetrics(item, config);
  const beside = item.iconPosition === "beside";
  if (item.titleFontSize === "fill") {
    const u = textWidthUnits(item.title);
    if (beside) {
      const icon = m.hasIcon ? resolveIconSize(item, config) : 0;
      const room = Math.max(4, m.availW - icon - (icon > 0 ? 6 : 0));
      const oneLine = Math.floor((m.contentH * 0.55) / 1.25);
      const g = u === 0 ? oneLine : Math.min(oneLine, Math.floor((room * 0.95) / u));
      if (g >= 11 && g >= Math.floor(oneLine * 0.5)) return Math.max(2, g);
      const twoLines = Math.floor((m.contentH * 0.7) / 2.5);
      return Math.max(2, u === 0 ? twoLines : Math.min(twoLines, Math.floor((room * 1.9) / u)));
    }
    if (!m.hasIcon) {
      const oneLine = Math.floor((m.contentH * 0.45) / 1.25);
      return Math.max(2, u === 0 ? oneLine : Math.min(oneLine, Math.floor((m.availW * 0.95) / u)));
    }
    if (item.iconSize === "fill") return fillLayout(item.title, m.availW, m.contentH).title;
    const room = Math.max(2, m.contentH - resolveIconSize(item, config) - 4);
    const oneLine = Math.floor((room * 0.9) / 1.25);
    const g = u === 0 ? oneLine : Math.min(oneLine, Math.floor((m.availW * 0.95) / u));
    if (g >= 11 && g >= Math.floor(oneLine * 0.55)) return Math.max(2, g);
    const twoLines = Math.floor((room * 0.9) / 2.5);
    return Math.max(2, u === 0 ? twoLines : Math.min(twoLines, Math.floor((m.availW * 1.9) / u)));
  }
  const band = sizeBand(Math.min(m.cardW, m.cardH));
  return beside ? autoTitleBeside[band] : autoTitleAbove[band];
}

/** Whether the title wraps (onto at most two lines); it does unless "nowrap". */
export function shouldWrapTitle(item: Pick<Item, "titleWrap">): boolean {
  return item.titleWrap !== "nowrap";
}
