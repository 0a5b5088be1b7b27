// Which grid cell lies under a point of the page: where a widget added from
// the background menu, pasted, or dropped on the board starts.
import { defaultGridConfig, type GridCell, type GridConfig } from "./grid";

/** A box in page pixels, as `getBoundingClientRect` gives it. */
export interface GridArea {
  left: number;
  top: number;
  right: number;
  bottom: number;
}

/**
 * The cell of the grid under the point (page pixels, such as a pointer
 * event's client position). A point outside the grid area, or no grid area,
 * gives the first cell. The column stays within the configured columns (at
 * least 4); rows have no upper bound.
 */
export function gridCellFromPoint(
  clientX: number,
  clientY: number,
  area: GridArea | null | undefined,
  config: GridConfig,
): GridCell {
  if (!area || !Number.isFinite(clientX) || !Number.isFinite(clientY)) return { x: 0, y: 0 };
  if (clientX < area.left || clientX > area.right || clientY < area.top || clientY > area.bottom) {
    return { x: 0, y: 0 };
  }
  const step = config.slotSize + config.gap;
  const ox = Math.max(0, clientX - area.left - config.paddingX);
  const oy = Math.max(0, clientY - area.top - config.paddingY);
  const columns = Math.max(config.cols, defaultGridConfig.minCols);
  return {
    x: Math.max(0, Math.min(Math.floor(ox / step), columns - 1)),
    y: Math.max(0, Math.floor(oy / step)),
  };
}

/** The board's grid area: the first grid element of the document, if any. */
export function findGridArea(doc: Document = document): GridArea | null {
  const element = doc.querySelector(".layout, .static-grid, .editable-grid, .grid-container");
  return element ? element.getBoundingClientRect() : null;
}
