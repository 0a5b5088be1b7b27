// Where a tooltip goes: next to what it describes, inside the window, and
// over neither that element nor any list that is open.

export interface Rect {
  left: number;
  top: number;
  width: number;
  height: number;
}

export interface Size {
  width: number;
  height: number;
}

export interface Point {
  left: number;
  top: number;
}

/** Room between the tooltip and what it sits next to, and from the window's edges. */
export const TOOLTIP_GAP = 6;
export const TOOLTIP_MARGIN = 4;

const overlaps = (a: Rect, b: Rect) =>
  a.left < b.left + b.width &&
  b.left < a.left + a.width &&
  a.top < b.top + b.height &&
  b.top < a.top + a.height;

const clamp = (value: number, low: number, high: number) =>
  Math.max(low, Math.min(value, Math.max(low, high)));

/**
 * The top-left corner for a tooltip of `size` describing `anchor`: below
 * `around` (the anchor, or the open list holding it), else above it, else to
 * its right, else to its left; centred on the anchor along that side and
 * kept inside `viewport`. The first place that covers none of `avoid` (which
 * should hold the anchor and every open list) wins; null when none does.
 */
export function placeTooltip(
  anchor: Rect,
  around: Rect,
  size: Size,
  viewport: Size,
  avoid: Rect[],
): Point | null {
  const maxLeft = viewport.width - TOOLTIP_MARGIN - size.width;
  const maxTop = viewport.height - TOOLTIP_MARGIN - size.height;
  const centredLeft = clamp(anchor.left + (anchor.width - size.width) / 2, TOOLTIP_MARGIN, maxLeft);
  const centredTop = clamp(anchor.top + (anchor.height - size.height) / 2, TOOLTIP_MARGIN, maxTop);
  const candidates: Point[] = [
    { left: centredLeft, top: around.top + around.height + TOOLTIP_GAP },
    { left: centredLeft, top: around.top - TOOLTIP_GAP - size.height },
    { left: around.left + around.width + TOOLTIP_GAP, top: centredTop },
    { left: around.left - TOOLTIP_GAP - size.width, top: centredTop },
  ];
  const fits = ({ left, top }: Point) =>
    left >= TOOLTIP_MARGIN &&
    top >= TOOLTIP_MARGIN &&
    left <= maxLeft &&
    top <= maxTop &&
    !avoid.some((rect) => overlaps({ left, top, ...size }, rect));
  return candidates.find(fits) ?? null;
}
