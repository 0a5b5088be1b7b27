// The rows of a grid that are in the window or within half a window of it,
// followed as the page scrolls and the window is resized. A scroll puts the
// newly near rows on the page before the frame is drawn. A new grid has the
// rows near the window below it from its first picture on: cards added just
// after that picture would make the engine paint the window once more (the
// translucent edges of what is on screen come out a few levels different),
// so the picture would not be final until then.
import { useLayoutEffect, useState, type RefObject } from "react";
import { flushSync } from "react-dom";
import type { GridConfig } from "./grid";
import { ALL_ROWS, blocksInSpan, withBlocks, type ShownRows } from "./shownRows";

/** How far beyond the window rows count as near it: half a window. */
const nearby = () => window.innerHeight / 2;

/**
 * Before the grid is measured: the rows that fit in the window from its top
 * and those within half a window below. The grid's top lies at or below the
 * window's, so these are all the rows the measurements will ask for.
 */
const firstBlocks = (config: GridConfig): ShownRows =>
  new Set(blocksInSpan(0, window.innerHeight + nearby(), config));

/**
 * The rows of the grid in `gridRef` to show. `boardKey` names the board: a
 * new one starts again from its first rows. The rows in and near the window
 * come before the first picture; once it is drawn, the grid is measured
 * again for any near row still missing (a grid that starts scrolled).
 */
export function useShownRows(
  gridRef: RefObject<HTMLElement | null>,
  config: GridConfig,
  boardKey: string,
): ShownRows {
  const [state, setState] = useState(() => ({ key: boardKey, shown: firstBlocks(config) }));
  let shown = state.shown;
  if (state.key !== boardKey) {
    shown = firstBlocks(config);
    setState({ key: boardKey, shown });
  }

  useLayoutEffect(() => {
    const grid = gridRef.current;
    if (!grid) return;
    /** Adds the rows within `margin` pixels of the window; false without a layout. */
    const update = (margin: number): boolean => {
      const rect = grid.getBoundingClientRect();
      // Without a layout (a page not laid out) nothing can be measured: show all.
      const measured = rect.width !== 0 || rect.height !== 0;
      const blocks = measured
        ? blocksInSpan(-rect.top - margin, window.innerHeight - rect.top + margin, config)
        : null;
      setState((previous) => {
        if (previous.key !== boardKey) return previous;
        const next = blocks === null ? ALL_ROWS : withBlocks(previous.shown, blocks);
        return next === previous.shown ? previous : { key: boardKey, shown: next };
      });
      return measured;
    };
    let frame = 0;
    let later: ReturnType<typeof setTimeout> | undefined;
    if (update(0)) {
      // A timer set from an animation frame runs after that frame is drawn.
      frame = requestAnimationFrame(() => {
        later = setTimeout(() => update(nearby()), 0);
      });
    }
    const onMove = () => flushSync(() => update(nearby()));
    document.addEventListener("scroll", onMove, { capture: true, passive: true });
    window.addEventListener("resize", onMove);
    return () => {
      cancelAnimationFrame(frame);
      clearTimeout(later);
      document.removeEventListener("scroll", onMove, { capture: true });
      window.removeEventListener("resize", onMove);
    };
  }, [gridRef, config, boardKey]);

  return shown;
}
