// The board in Edit Mode: widgets are dragged to other cells and resized with
// the handle at their bottom right corner, both snapping to whole cells, over
// dashed guide cells. Every finished move or resize that changes something is
// reported as the full list of places and sizes. Loaded on first use of Edit
// Mode, together with the dragging library.
import {
  DndContext,
  useDraggable,
  type DragEndEvent,
  type DraggableAttributes,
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
  type ReactNode,
} from "react";
import type { BoardPointerEvent } from "./pointer";
import type { Item, Tab } from "../data/profiles";
import { cellPlacement, type LayoutEntry, type ResizingItem } from "./grid";
import { GridConfigContext, useGridLayout } from "./gridContext";
import { Icon } from "../shared/icons";
import { WidgetCard } from "./WidgetCard";
import { createGatheredHostQueries, HostQueriesContext } from "./hostQueries";
import { useLatestCallback } from "../shared/useLatestCallback";
import { itemsOnShownRows, occupiedHeight } from "./shownRows";
import { useShownRows } from "./useShownRows";
import {
  cellUnit,
  guideSlotCount,
  moveLayout,
  resizedSize,
  resizeLayout,
  type CellSize,
} from "./editLayout";
import "./board.css";

const modifiers = [restrictToWindowEdges];

/** Where a press on a resize handle happened, in page pixels. */
interface PointerPoint {
  x: number;
  y: number;
}

type ResizeStartEvent = MouseEvent | TouchEvent;

function pointOf(event: ResizeStartEvent): PointerPoint | null {
  if ("touches" in event) {
    const touch = event.touches[0] ?? event.changedTouches[0];
    return touch ? { x: touch.clientX, y: touch.clientY } : null;
  }
  return { x: event.clientX, y: event.clientY };
}

export interface ResizeHandleProps {
  onResizeStart: (event: ResizeStartEvent) => void;
}

/**
 * The handle in a widget's bottom right corner. Its press starts a resize and
 * goes no further, so it never starts a move or a touch scroll; the listeners
 * are the element's own so that the touch press can be cancelled.
 */
export function ResizeHandle({ onResizeStart }: ResizeHandleProps) {
  const ref = useRef<HTMLDivElement>(null);
  const onStart = useRef(onResizeStart);
  useEffect(() => {
    onStart.current = onResizeStart;
  }, [onResizeStart]);
  useEffect(() => {
    const handle = ref.current;
    if (!handle) return;
    const press = (event: MouseEvent | TouchEvent) => {
      // Only the primary button resizes: a right-click opens the board's menu,
      // which would swallow the release and leave the resize running.
      if (event instanceof MouseEvent && event.button !== 0) return;
      event.stopPropagation();
      event.preventDefault();
      onStart.current(event);
    };
    handle.addEventListener("mousedown", press);
    handle.addEventListener("touchstart", press, { passive: false });
    return () => {
      handle.removeEventListener("mousedown", press);
      handle.removeEventListener("touchstart", press);
    };
  }, []);
  return (
    <div ref={ref} className="resize-handle" data-testid="resize-handle">
      <Icon name="Maximize2" size={14} />
    </div>
  );
}

export interface GridItemProps {
  item: Item;
  onAction: (item: Item) => void;
  onResizeStart: (event: ResizeStartEvent, item: Item) => void;
  isResizing: boolean;
  currentW: number;
  currentH: number;
  onContextMenu?: (event: BoardPointerEvent, item: Item) => void;
  onHoverWidget?: (widgetId: string | null) => void;
}

/** One draggable widget on the edit grid. */
export const GridItem = memo(function GridItem({
  item,
  onAction,
  onResizeStart,
  isResizing,
  currentW,
  currentH,
  onContextMenu,
  onHoverWidget,
}: GridItemProps) {
  const { setNodeRef, setActivatorNodeRef, listeners, attributes, transform, isDragging } =
    useDraggable({ id: item.id, data: item });
  // The card follows the provisional size of a resize live.
  const shown = useMemo(
    () =>
      item.w === currentW && item.h === currentH ? item : { ...item, w: currentW, h: currentH },
    [item, currentW, currentH],
  );
  // Kept across the library's renders (a drag's start and end render every
  // widget), so the card inside renders only for changes of its own.
  const onCardAction = useCallback(() => onAction(item), [onAction, item]);
  const onResize = useCallback(
    (event: ResizeStartEvent) => onResizeStart(event, item),
    [onResizeStart, item],
  );
  const onEnter = useCallback(() => onHoverWidget?.(item.id), [onHoverWidget, item.id]);
  const onLeave = useCallback(() => onHoverWidget?.(null), [onHoverWidget]);
  const style: CSSProperties = {
    ...cellPlacement(item.x, item.y, currentW, currentH),
    position: "relative",
    zIndex: isDragging || isResizing ? 100 : 1,
    transform: CSS.Translate.toString(transform),
    opacity: isDragging ? 0.8 : undefined,
  };
  return (
    <div
      ref={setNodeRef}
      className={isDragging ? "edit-grid-item dragging" : "edit-grid-item"}
      data-testid="edit-grid-item"
      data-widget-id={item.id}
      style={style}
      onMouseEnter={onHoverWidget ? onEnter : undefined}
      onMouseLeave={onHoverWidget ? onLeave : undefined}
    >
      <DragSurface
        setActivatorNodeRef={setActivatorNodeRef}
        listeners={listeners}
        attributes={attributes}
        isDragging={isDragging}
      >
        <WidgetCard item={shown} isEditMode onAction={onCardAction} onContextMenu={onContextMenu} />
      </DragSurface>
      <ResizeHandle onResizeStart={onResize} />
    </div>
  );
});

/** The part of a widget that picks it up: the whole card, under the library's listeners. */
function DragSurface({
  setActivatorNodeRef,
  listeners,
  attributes,
  isDragging,
  children,
}: {
  setActivatorNodeRef: (element: HTMLElement | null) => void;
  listeners: DraggableSyntheticListeners;
  attributes: DraggableAttributes;
  isDragging: boolean;
  children: ReactNode;
}) {
  return (
    <div
      ref={setActivatorNodeRef}
      className="drag-surface"
      data-testid="drag-handle"
      style={{ cursor: isDragging ? "grabbing" : "grab" }}
      {...listeners}
      {...attributes}
    >
      {children}
    </div>
  );
}

/** A resize between the handle's press and its release. */
interface ResizeSession {
  id: string;
  start: PointerPoint;
  size: CellSize;
}

export interface EditableGridProps {
  /** The tab's widgets in stacking order. */
  items: Item[];
  tab?: Tab | null;
  onLayoutChange?: (layout: LayoutEntry[]) => void;
  onItemAction?: (item: Item) => void;
  onContextMenu?: (event: BoardPointerEvent, item: Item) => void;
  maxGuideSlots?: number;
  onHoverWidget?: (widgetId: string | null) => void;
}

export default function EditableGrid({
  items,
  tab,
  onLayoutChange,
  onItemAction,
  onContextMenu,
  maxGuideSlots,
  onHoverWidget,
}: EditableGridProps) {
  const [resize, setResize] = useState<ResizeSession | null>(null);
  const resizingItem = useMemo<ResizingItem | null>(
    () => (resize ? { id: resize.id, w: resize.size.w, h: resize.size.h } : null),
    [resize],
  );
  const layout = useGridLayout({ items, tab, isEditMode: true, resizingItem });
  const unit = cellUnit(layout.config);
  const [queries] = useState(createGatheredHostQueries);
  // Handlers of stable identity, so that the widgets render again only for
  // changes of their own.
  const contextMenu = useLatestCallback(onContextMenu);
  const hoverWidget = useLatestCallback(onHoverWidget);
  // Only the widgets on the rows near the view are put on the page; the grid
  // keeps the height of all of them.
  const gridRef = useRef<HTMLDivElement>(null);
  const shownRows = useShownRows(gridRef, layout.config, tab?.id ?? "");
  const shownItems = useMemo(() => itemsOnShownRows(items, shownRows), [items, shownRows]);
  const minHeight = useMemo(() => occupiedHeight(items, layout.config), [items, layout.config]);

  // The handlers below run from the library and from window listeners; they
  // read the latest values here rather than being rebuilt on every render.
  const latest = useRef({ items, unit, onLayoutChange, onItemAction });
  useEffect(() => {
    latest.current = { items, unit, onLayoutChange, onItemAction };
  });

  const onDragEnd = useCallback((event: DragEndEvent) => {
    const { items: current, unit: step, onLayoutChange: report } = latest.current;
    const next = moveLayout(current, String(event.active.id), event.delta.x, event.delta.y, step);
    if (next) report?.(next);
  }, []);

  const onAction = useCallback((item: Item) => latest.current.onItemAction?.(item), []);

  const onResizeStart = useCallback((event: ResizeStartEvent, item: Item) => {
    const start = pointOf(event);
    if (!start) return;
    setResize({ id: item.id, start, size: { w: item.w, h: item.h } });
  }, []);

  // While a resize runs, the window's pointer moves size the widget and the
  // release reports it; the listeners go when it ends or the grid goes away.
  const resizeId = resize?.id ?? null;
  const resizeStart = resize?.start ?? null;
  useEffect(() => {
    if (resizeId === null || resizeStart === null) return;
    const storedSize = (): CellSize | null => {
      const item = latest.current.items.find((i) => i.id === resizeId);
      return item ? { w: item.w, h: item.h } : null;
    };
    let provisional: CellSize | null = storedSize();
    const move = (event: MouseEvent | TouchEvent) => {
      const point = pointOf(event);
      const stored = storedSize();
      if (!point || !stored) return;
      const size = resizedSize(
        stored,
        point.x - resizeStart.x,
        point.y - resizeStart.y,
        latest.current.unit,
      );
      if (provisional && size.w === provisional.w && size.h === provisional.h) return;
      provisional = size;
      setResize((session) => (session && session.id === resizeId ? { ...session, size } : session));
    };
    const release = () => {
      stop();
      setResize(null);
      const { items: current, onLayoutChange: report } = latest.current;
      const next = provisional ? resizeLayout(current, resizeId, provisional) : null;
      if (next) report?.(next);
    };
    const stop = () => {
      window.removeEventListener("mousemove", move);
      window.removeEventListener("mouseup", release);
      window.removeEventListener("touchmove", move);
      window.removeEventListener("touchend", release);
    };
    window.addEventListener("mousemove", move);
    window.addEventListener("mouseup", release);
    window.addEventListener("touchmove", move);
    window.addEventListener("touchend", release);
    return stop;
  }, [resizeId, resizeStart]);

  const guides = guideSlotCount(layout.rows, layout.cols, maxGuideSlots);

  return (
    <GridConfigContext.Provider value={layout.config}>
      <HostQueriesContext.Provider value={queries}>
        <div
          className="edit-grid"
          data-testid="edit-grid"
          style={{
            position: "relative",
            width: `${layout.totalWidth}px`,
            margin: 0,
            boxSizing: "border-box",
          }}
        >
          {guides !== null ? (
            <div
              className="edit-grid-guides layout"
              data-testid="edit-grid-guides"
              aria-hidden="true"
              style={{
                ...layout.gridStyle,
                position: "absolute",
                top: 0,
                left: 0,
                zIndex: 0,
                pointerEvents: "none",
              }}
            >
              {Array.from({ length: guides }, (_, i) => (
                <div key={i} className="edit-grid-guide" />
              ))}
            </div>
          ) : (
            <div className="edit-grid-guides-notice" data-testid="edit-grid-guides-notice">
              <Icon name="LayoutGrid" size={10} />
              <span>Grid guides hidden (slot limit exceeded)</span>
            </div>
          )}
          <DndContext modifiers={modifiers} onDragEnd={onDragEnd}>
            <div
              ref={gridRef}
              className="layout"
              data-testid="board-grid"
              data-cols={layout.cols}
              data-rows={layout.rows}
              style={{ ...layout.gridStyle, zIndex: 1, minHeight }}
            >
              {shownItems.map((item) => {
                const isResizing = resizingItem !== null && resizingItem.id === item.id;
                return (
                  <GridItem
                    key={item.id}
                    item={item}
                    onAction={onAction}
                    onResizeStart={onResizeStart}
                    isResizing={isResizing}
                    currentW={isResizing ? resizingItem.w : item.w}
                    currentH={isResizing ? resizingItem.h : item.h}
                    onContextMenu={contextMenu}
                    onHoverWidget={hoverWidget}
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
