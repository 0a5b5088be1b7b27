// Which rows of a long list are drawn: only those in view, and a few on
// each side, so a list of any length costs what its visible part costs.

export interface RowWindow {
  /** The first row drawn. */
  start: number;
  /** The row after the last drawn. */
  end: number;
}

/**
 * The rows of a list of `count` rows `pitch` pixels apart that a view
 * `height` pixels tall, scrolled down by `scrollTop` pixels, shows, with
 * `overscan` rows more on each side.
 */
export function visibleRows(
  count: number,
  pitch: number,
  scrollTop: number,
  height: number,
  overscan = 4,
): RowWindow {
  if (!(count > 0) || !(pitch > 0)) return { start: 0, end: 0 };
  const top = Number.isFinite(scrollTop) ? Math.max(0, scrollTop) : 0;
  const shown = Math.ceil((Number.isFinite(height) ? Math.max(0, height) : 0) / pitch) + 1;
  const first = Math.min(Math.floor(top / pitch), count - 1);
  const start = Math.max(0, first - overscan);
  const end = Math.min(count, first + shown + overscan);
  return { start, end };
}
