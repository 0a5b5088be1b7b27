// The configuration of the grid being shown, for the cards and renderers
// inside it, and the memoised layout of a grid.
import { createContext, useContext, useMemo } from "react";
import type { Item, Tab } from "../data/profiles";
import {
  computeGridLayout,
  defaultGridConfig,
  type GridConfig,
  type GridLayout,
  type ResizingItem,
} from "./grid";

/** Outside any grid the defaults apply. */
export const GridConfigContext = createContext<GridConfig>(defaultGridConfig);

export const useGridConfig = (): GridConfig => useContext(GridConfigContext);

/** The grid's layout, rebuilt only when one of its four inputs changes. */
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
  return useMemo(
    () => computeGridLayout({ items, tab, isEditMode, resizingItem }),
    [items, tab, isEditMode, resizingItem],
  );
}
