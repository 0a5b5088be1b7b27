// The configuration of the grid being shown, for the cards and renderers
// inside it, and the memoised layout of a grid.
import { createContext, useContext, useMemo } from "react";
import type { Item, Tab } from "../data/profiles";
import {
  computeGridLayout,
  defaultGridConfig,
  normalizeGridConfig,
  type GridConfig,
  type GridLayout,
  type ResizingItem,
} from "./grid";

/** Outside any grid the defaults apply. */
export const GridConfigContext = createContext<GridConfig>(defaultGridConfig);

export const useGridConfig = (): GridConfig => useContext(GridConfigContext);

/**
 * The grid's layout, rebuilt only when one of its four inputs changes. Its
 * configuration changes only with the tab's stored one, so the cards reading
 * it from the context do not all render again when one widget changes.
 */
export function useGridLayout({
  items,
  tab,
  isEditMode,
  resizingItem,
}: {
  items: readonly Item[];
  tab?: Tab | null;
  isEditMode: boolean;
  resizingItem?: ResizingItem | null;
}): GridLayout {
  const stored = tab?.gridConfig;
  const config = useMemo(() => normalizeGridConfig(stored), [stored]);
  return useMemo(
    () => ({ ...computeGridLayout({ items, tab, isEditMode, resizingItem }), config }),
    [items, tab, isEditMode, resizingItem, config],
  );
}
