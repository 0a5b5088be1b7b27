import { useEffect, useRef } from "react";
import { reportLargeChange } from "../shell/pageMemory";
import type { BoardState } from "./board";

/** Widgets added or removed at once that make a large change. */
export const LARGE_CHANGE_WIDGETS = 50;

type Shown = Pick<BoardState, "activeProfileId" | "profiles" | "commonItems">;

function widgetCount(board: Shown): number {
  return board.profiles.reduce((n, p) => n + p.items.length, board.commonItems.length);
}

/**
 * Tells the host after every large change of the board (another profile
 * shown, or many widgets added or removed at once, as by a paste, a restore
 * or a reset), which leaves the old document's objects behind.
 */
export function useLargeChangeNotice(
  board: Shown,
  report: () => Promise<void> = reportLargeChange,
) {
  const { activeProfileId, profiles, commonItems } = board;
  const last = useRef({ activeProfileId, widgets: widgetCount(board) });
  useEffect(() => {
    const now = {
      activeProfileId,
      widgets: widgetCount({ activeProfileId, profiles, commonItems }),
    };
    const before = last.current;
    last.current = now;
    if (
      now.activeProfileId !== before.activeProfileId ||
      Math.abs(now.widgets - before.widgets) >= LARGE_CHANGE_WIDGETS
    ) {
      report().catch(() => {
        // Only memory is at stake: the host gives it back at the next hide anyway.
      });
    }
  }, [activeProfileId, profiles, commonItems, report]);
}
