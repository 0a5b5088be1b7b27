// The board of a tab: its widgets on the grid. View Mode shows a plain grid;
// Edit Mode shows the same cards with their edit buttons on a grid with room
// to grow.
import type { BoardPointerEvent, ClickModifiers, LayoutEntry } from "../core/MainContent";
import type { Item, Tab } from "../core/profiles";
import { cellPlacement } from "./grid";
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
  onItemAction,
  onUpdateItem,
  onContextMenu,
  onHoverWidget,
}: GridViewProps) {
  if (isEditMode) {
    // The grid that moves and resizes widgets (with its guides and the
    // layout report) takes this place; until then the cards are shown in
    // Edit Mode on the edit layout, and their edit buttons work.
    return (
      <CardGrid
        items={items}
        tab={tab}
        isEditMode
        onItemAction={(item) => onItemAction?.(item)}
        onContextMenu={onContextMenu}
        onHoverWidget={onHoverWidget}
      />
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
