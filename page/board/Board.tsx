// The board of a tab: its widgets on the grid. View Mode shows a plain grid;
// Edit Mode shows the editing grid, whose code (with its dragging library) is
// fetched the first time Edit Mode is entered.
import { lazy, Suspense } from "react";
import type { BoardPointerEvent, ClickModifiers } from "./pointer";
import type { Item, Tab } from "../data/profiles";
import { cellPlacement, type LayoutEntry } from "./grid";
import { GridConfigContext, useGridLayout } from "./gridContext";
import { WidgetCard } from "./WidgetCard";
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
  return (
    <GridConfigContext.Provider value={layout.config}>
      <div
        className={isEditMode ? "edit-grid layout" : "static-grid layout"}
        data-testid="board-grid"
        data-cols={layout.cols}
        style={layout.gridStyle}
      >
        {items.map((item) => (
          <div
            key={item.id}
            className="grid-cell"
            style={cellPlacement(item.x, item.y, item.w, item.h)}
            onMouseEnter={onHoverWidget ? () => onHoverWidget(item.id) : undefined}
            onMouseLeave={onHoverWidget ? () => onHoverWidget(null) : undefined}
          >
            <WidgetCard
              item={item}
              isEditMode={isEditMode}
              onAction={(modifiers) => onItemAction?.(item, modifiers)}
              onUpdateItem={onUpdateItem}
              onContextMenu={onContextMenu}
            />
          </div>
        ))}
      </div>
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
