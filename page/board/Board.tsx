// The board of a tab: its widgets on the grid. View Mode shows a plain grid;
// Edit Mode shows the editing grid, whose code (with its dragging library) is
// fetched the first time Edit Mode is entered.
import { lazy, memo, Suspense, useCallback, useMemo, useRef, useState } from "react";
import type { BoardPointerEvent, ClickModifiers } from "./pointer";
import type { Item, Tab } from "../data/profiles";
import { cellPlacement, type LayoutEntry } from "./grid";
import { GridConfigContext, useGridLayout } from "./gridContext";
import { WidgetCard } from "./WidgetCard";
import { createGatheredHostQueries, HostQueriesContext } from "./hostQueries";
import { useLatestCallback } from "../shared/useLatestCallback";
import { itemsOnShownRows, occupiedHeight } from "./shownRows";
import { useShownRows } from "./useShownRows";
import "./board.css";

export interface StaticGridProps {
  items: Item[];
  tab?: Tab | null;
  onItemAction?: (item: Item, modifiers?: ClickModifiers) => void;
  onUpdateItem?: (item: Item) => void;
  onContextMenu?: (event: BoardPointerEvent, item: Item) => void;
}

interface CardGridProps extends StaticGridProps {
  isEditMode: boolean;
  onHoverWidget?: (widgetId: string | null) => void;
}

interface BoardCellProps {
  item: Item;
  isEditMode: boolean;
  onItemAction?: (item: Item, modifiers?: ClickModifiers) => void;
  onUpdateItem?: (item: Item) => void;
  onContextMenu?: (event: BoardPointerEvent, item: Item) => void;
  onHoverWidget?: (widgetId: string | null) => void;
}

/**
 * One widget in its grid cell. The handlers it gets keep their identity, so a
 * cell renders again only when its own widget or the mode changes.
 */
const BoardCell = memo(function BoardCell({
  item,
  isEditMode,
  onItemAction,
  onUpdateItem,
  onContextMenu,
  onHoverWidget,
}: BoardCellProps) {
  const onAction = useCallback(
    (modifiers?: ClickModifiers) => onItemAction?.(item, modifiers),
    [onItemAction, item],
  );
  const onEnter = useCallback(() => onHoverWidget?.(item.id), [onHoverWidget, item.id]);
  const onLeave = useCallback(() => onHoverWidget?.(null), [onHoverWidget]);
  return (
    <div
      className="grid-cell"
      style={cellPlacement(item.x, item.y, item.w, item.h)}
      onMouseEnter={onHoverWidget ? onEnter : undefined}
      onMouseLeave={onHoverWidget ? onLeave : undefined}
    >
      <WidgetCard
        item={item}
        isEditMode={isEditMode}
        onAction={onAction}
        onUpdateItem={onUpdateItem}
        onContextMenu={onContextMenu}
      />
    </div>
  );
});

/** The widgets in list order; later ones lie on top where widgets overlap. */
function CardGrid({
  items,
  tab,
  isEditMode,
  onItemAction,
  onUpdateItem,
  onContextMenu,
  onHoverWidget,
}: CardGridProps) {
  const layout = useGridLayout({ items, tab, isEditMode, resizingItem: null });
  // The root component rebuilds its handlers whenever the board changes; the
  // cells get callers that stay the same and reach the latest handler.
  const itemAction = useLatestCallback(onItemAction);
  const updateItem = useLatestCallback(onUpdateItem);
  const contextMenu = useLatestCallback(onContextMenu);
  const hoverWidget = useLatestCallback(onHoverWidget);
  const [queries] = useState(createGatheredHostQueries);
  // Only the widgets on the rows near the view are put on the page; the grid
  // keeps the height of all of them.
  const gridRef = useRef<HTMLDivElement>(null);
  const shownRows = useShownRows(gridRef, layout.config, tab?.id ?? "");
  const shownItems = useMemo(() => itemsOnShownRows(items, shownRows), [items, shownRows]);
  const minHeight = useMemo(() => occupiedHeight(items, layout.config), [items, layout.config]);
  return (
    <GridConfigContext.Provider value={layout.config}>
      <HostQueriesContext.Provider value={queries}>
        <div
          ref={gridRef}
          className={isEditMode ? "edit-grid layout" : "static-grid layout"}
          data-testid="board-grid"
          data-cols={layout.cols}
          style={{ ...layout.gridStyle, minHeight }}
        >
          {shownItems.map((item) => (
            <BoardCell
              key={item.id}
              item={item}
              isEditMode={isEditMode}
              onItemAction={itemAction}
              onUpdateItem={updateItem}
              onContextMenu={contextMenu}
              onHoverWidget={hoverWidget}
            />
          ))}
        </div>
      </HostQueriesContext.Provider>
    </GridConfigContext.Provider>
  );
}

/** The View Mode grid. */
export function StaticGrid(props: StaticGridProps) {
  return <CardGrid {...props} isEditMode={false} />;
}

const EditableGrid = lazy(() => import("./EditableGrid"));

export interface GridViewProps extends StaticGridProps {
  isEditMode: boolean;
  onLayoutChange?: (layout: LayoutEntry[]) => void;
  maxGuideSlots?: number;
  onHoverWidget?: (widgetId: string | null) => void;
}

/** The board as the main content shows it. */
export function GridView({
  items,
  tab,
  isEditMode,
  onLayoutChange,
  onItemAction,
  onUpdateItem,
  onContextMenu,
  maxGuideSlots,
  onHoverWidget,
}: GridViewProps) {
  if (isEditMode) {
    return (
      <Suspense fallback={<div className="loading-grid">Loading editor...</div>}>
        <EditableGrid
          items={items}
          tab={tab}
          onLayoutChange={onLayoutChange}
          onItemAction={onItemAction}
          onContextMenu={onContextMenu}
          maxGuideSlots={maxGuideSlots}
          onHoverWidget={onHoverWidget}
        />
      </Suspense>
    );
  }
  return (
    <StaticGrid
      items={items}
      tab={tab}
      onItemAction={onItemAction}
      onUpdateItem={onUpdateItem}
      onContextMenu={onContextMenu}
    />
  );
}
