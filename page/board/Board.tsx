// The board of a tab: its widgets on the grid. In Edit Mode widgets are
// dragged to other cells and resized with the handle at their bottom right
// corner, both snapping to whole cells, over dashed guide cells; every
// finished move or resize that changes something is reported as the full
// list of places and sizes. Both modes are one grid whose cards stay on the
// page across a mode change, which then only updates them.
import {
  DndContext,
  useDraggable,
  type DragEndEvent,
  type DraggableSyntheticListeners,
} from "@dnd-kit/core";
import { restrictToWindowEdges } from "@dnd-kit/modifiers";
import { CSS } from "@dnd-kit/utilities";
import {
  memo,
  useCallback,
  useEffect,
  useMemo,
  useRef,
  useState,
  type CSSProperties,
  type PointerEvent as ReactPointerEvent,
} from "react";
import type { BoardPointerEvent, ClickModifiers } from "./pointer";
import type { Item, Tab } from "../data/profiles";
import { cellPlacement, normalizeGridConfig, type LayoutEntry } from "./grid";
import { GridConfigContext, useGridLayout } from "./gridContext";
import { WidgetCard } from "./WidgetCard";
import { createGatheredHostQueries, HostQueriesContext } from "./hostQueries";
import { useLatestCallback } from "../shared/useLatestCallback";
import { itemsOnShownRows, occupiedHeight } from "./shownRows";
import { useShownRows } from "./useShownRows";
import { Icon } from "../shared/icons";
import { cellUnit, guideSlotCount, moveLayout } from "./editLayout";
import { RESIZE_HANDLE_CLASS, ResizeHandle, type ResizeStartEvent } from "./ResizeHandle";
import { useResize } from "./useResize";
import { classNames } from "../shared/classNames";
import "./board.css";

const modifiers = [restrictToWindowEdges];

/**
 * The drag's listeners without its press on the resize handle, which starts
 * a resize instead.
 */
function withoutHandlePress(listeners: DraggableSyntheticListeners): DraggableSyntheticListeners {
  const press = listeners?.onPointerDown as ((event: ReactPointerEvent) => void) | undefined;
  if (!listeners || !press) return listeners;
  return {
    ...listeners,
    onPointerDown: (event: ReactPointerEvent) => {
      if (event.target instanceof Element && event.target.closest(`.${RESIZE_HANDLE_CLASS}`)) {
        return;
      }
      press(event);
    },
  };
}

interface BoardCellProps {
  item: Item;
  isEditMode: boolean;
  /** Set while the widget is being resized; then its size is the provisional one. */
  isResizing: boolean;
  currentW: number;
  currentH: number;
  onItemAction?: (item: Item, modifiers?: ClickModifiers) => void;
  onUpdateItem?: (item: Item) => void;
  onContextMenu?: (event: BoardPointerEvent, item: Item) => void;
  onHoverWidget?: (widgetId: string | null) => void;
  onResizeStart: (event: ResizeStartEvent, item: Item) => void;
}

/**
 * One widget in its grid cell. In Edit Mode the whole cell picks the widget
 * up (pointer or keyboard) and carries the resize handle. The handlers it
 * gets keep their identity, so the card inside renders again only when its
 * own widget, its size or the mode changes (a drag's start and end render
 * every cell).
 */
const BoardCell = memo(function BoardCell({
  item,
  isEditMode,
  isResizing,
  currentW,
  currentH,
  onItemAction,
  onUpdateItem,
  onContextMenu,
  onHoverWidget,
  onResizeStart,
}: BoardCellProps) {
  const { setNodeRef, setActivatorNodeRef, listeners, attributes, transform, isDragging } =
    useDraggable({ id: item.id, data: item, disabled: !isEditMode });
  const cellRef = useCallback(
    (element: HTMLDivElement | null) => {
      setNodeRef(element);
      setActivatorNodeRef(element);
    },
    [setNodeRef, setActivatorNodeRef],
  );
  const dragListeners = useMemo(() => withoutHandlePress(listeners), [listeners]);
  // The card follows the provisional size of a resize live.
  const shown = useMemo(
    () =>
      item.w === currentW && item.h === currentH ? item : { ...item, w: currentW, h: currentH },
    [item, currentW, currentH],
  );
  const onAction = useCallback(
    (modifiers?: ClickModifiers) =>
      modifiers ? onItemAction?.(item, modifiers) : onItemAction?.(item),
    [onItemAction, item],
  );
  const onResize = useCallback(
    (event: ResizeStartEvent) => onResizeStart(event, item),
    [onResizeStart, item],
  );
  const onEnter = useCallback(() => onHoverWidget?.(item.id), [onHoverWidget, item.id]);
  const onLeave = useCallback(() => onHoverWidget?.(null), [onHoverWidget]);
  const placement = cellPlacement(item.x, item.y, currentW, currentH);
  const editStyle: CSSProperties | null = isEditMode
    ? {
        ...placement,
        position: "relative",
        zIndex: isDragging || isResizing ? 100 : 1,
        transform: CSS.Translate.toString(transform),
        opacity: isDragging ? 0.8 : undefined,
        cursor: isDragging ? "grabbing" : "grab",
      }
    : null;
  return (
    <div
      ref={cellRef}
      className={editStyle ? classNames("edit-grid-item", isDragging && "dragging") : "grid-cell"}
      data-testid={editStyle ? "edit-grid-item" : undefined}
      data-widget-id={editStyle ? item.id : undefined}
      style={editStyle ?? placement}
      onMouseEnter={editStyle && onHoverWidget ? onEnter : undefined}
      onMouseLeave={editStyle && onHoverWidget ? onLeave : undefined}
      {...(editStyle ? dragListeners : undefined)}
      {...(editStyle ? attributes : undefined)}
    >
      <WidgetCard
        item={shown}
        isEditMode={isEditMode}
        onAction={onAction}
        onUpdateItem={isEditMode ? undefined : onUpdateItem}
        onContextMenu={onContextMenu}
      />
      {isEditMode ? <ResizeHandle onResizeStart={onResize} /> : null}
    </div>
  );
});

/** The dashed cells under the Edit Mode grid, or the notice that there are too many. */
const GuideLayer = memo(function GuideLayer({
  count,
  gridStyle,
}: {
  count: number | null;
  gridStyle: CSSProperties;
}) {
  if (count === null) {
    return (
      <div className="edit-grid-guides-notice" data-testid="edit-grid-guides-notice">
        <Icon name="LayoutGrid" size={10} />
        <span>Grid guides hidden (slot limit exceeded)</span>
      </div>
    );
  }
  return (
    <div
      className="edit-grid-guides layout"
      data-testid="edit-grid-guides"
      aria-hidden="true"
      style={{
        ...gridStyle,
        position: "absolute",
        top: 0,
        left: 0,
        zIndex: 0,
        pointerEvents: "none",
      }}
    >
      {Array.from({ length: count }, (_, i) => (
        <div key={i} className="edit-grid-guide" />
      ))}
    </div>
  );
});

export interface GridViewProps {
  /** The tab's widgets in stacking order: later ones lie on top where widgets overlap. */
  items: Item[];
  tab?: Tab | null;
  isEditMode: boolean;
  onItemAction?: (item: Item, modifiers?: ClickModifiers) => void;
  onUpdateItem?: (item: Item) => void;
  onContextMenu?: (event: BoardPointerEvent, item: Item) => void;
  onLayoutChange?: (layout: LayoutEntry[]) => void;
  maxGuideSlots?: number;
  /** Told which widget the mouse is over in Edit Mode. */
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
  onLayoutChange,
  maxGuideSlots,
  onHoverWidget,
}: GridViewProps) {
  const unit = cellUnit(normalizeGridConfig(tab?.gridConfig));
  const { resizingItem, onResizeStart } = useResize({
    items,
    unit,
    onLayoutChange,
    enabled: isEditMode,
  });
  const layout = useGridLayout({ items, tab, isEditMode, resizingItem });
  const [queries] = useState(createGatheredHostQueries);
  // The root component rebuilds its handlers whenever the board changes; the
  // cells get callers that stay the same and reach the latest handler.
  const itemAction = useLatestCallback(onItemAction);
  const updateItem = useLatestCallback(onUpdateItem);
  const contextMenu = useLatestCallback(onContextMenu);
  const hoverWidget = useLatestCallback(onHoverWidget);
  // Only the widgets on the rows near the view are put on the page; the grid
  // keeps the height of all of them.
  const gridRef = useRef<HTMLDivElement>(null);
  const shownRows = useShownRows(gridRef, layout.config, tab?.id ?? "");
  const shownItems = useMemo(() => itemsOnShownRows(items, shownRows), [items, shownRows]);
  const minHeight = useMemo(() => occupiedHeight(items, layout.config), [items, layout.config]);

  // A drag that ends after Edit Mode has ended moves nothing.
  const latest = useRef({ items, unit, onLayoutChange, isEditMode });
  useEffect(() => {
    latest.current = { items, unit, onLayoutChange, isEditMode };
  });
  const onDragEnd = useCallback((event: DragEndEvent) => {
    const {
      items: current,
      unit: step,
      onLayoutChange: report,
      isEditMode: editing,
    } = latest.current;
    if (!editing) return;
    const next = moveLayout(current, String(event.active.id), event.delta.x, event.delta.y, step);
    if (next) report?.(next);
  }, []);

  // The drag library's texts for screen readers (its instructions and its
  // live region) go into an element off the page in View Mode, where nothing
  // can be dragged: the page then reads as it does without the library.
  const [offPage] = useState(() => document.createElement("div"));
  const accessibility = useMemo(
    () => (isEditMode ? undefined : { container: offPage }),
    [isEditMode, offPage],
  );

  const guides = isEditMode ? guideSlotCount(layout.rows, layout.cols, maxGuideSlots) : null;
  return (
    <GridConfigContext.Provider value={layout.config}>
      <HostQueriesContext.Provider value={queries}>
        <div
          className={isEditMode ? "edit-grid" : undefined}
          data-testid={isEditMode ? "edit-grid" : undefined}
          style={
            isEditMode
              ? {
                  position: "relative",
                  width: `${layout.totalWidth}px`,
                  margin: 0,
                  boxSizing: "border-box",
                }
              : undefined
          }
        >
          {isEditMode ? <GuideLayer count={guides} gridStyle={layout.gridStyle} /> : null}
          <DndContext modifiers={modifiers} onDragEnd={onDragEnd} accessibility={accessibility}>
            <div
              ref={gridRef}
              className={isEditMode ? "layout" : "static-grid layout"}
              data-testid="board-grid"
              data-cols={layout.cols}
              data-rows={isEditMode ? layout.rows : undefined}
              style={
                isEditMode
                  ? { ...layout.gridStyle, zIndex: 1, minHeight }
                  : { ...layout.gridStyle, minHeight }
              }
            >
              {shownItems.map((item) => {
                const isResizing = resizingItem !== null && resizingItem.id === item.id;
                return (
                  <BoardCell
                    key={item.id}
                    item={item}
                    isEditMode={isEditMode}
                    isResizing={isResizing}
                    currentW={isResizing ? resizingItem.w : item.w}
                    currentH={isResizing ? resizingItem.h : item.h}
                    onItemAction={itemAction}
                    onUpdateItem={updateItem}
                    onContextMenu={contextMenu}
                    onHoverWidget={hoverWidget}
                    onResizeStart={onResizeStart}
                  />
                );
              })}
            </div>
          </DndContext>
        </div>
      </HostQueriesContext.Provider>
    </GridConfigContext.Provider>
  );
}
