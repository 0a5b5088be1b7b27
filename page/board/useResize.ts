// A widget's resize on the Edit Mode board, from the press on its handle to
// the release: the window's pointer moves size the widget in whole cells and
// the release reports the layout if the size changed.
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import type { Item } from "../data/profiles";
import type { LayoutEntry, ResizingItem } from "./grid";
import { resizedSize, resizeLayout, type CellSize } from "./editLayout";
import { pointOf, type PointerPoint, type ResizeStartEvent } from "./ResizeHandle";

/** A resize between the handle's press and its release. */
interface ResizeSession {
  id: string;
  start: PointerPoint;
  size: CellSize;
}

export interface ResizeInput {
  /** The tab's widgets in stacking order. */
  items: readonly Item[];
  /** Pixels from one cell's start to the next one's. */
  unit: number;
  onLayoutChange?: (layout: LayoutEntry[]) => void;
  /** Resizes happen only while this holds; a resize under way ends without a report when it stops. */
  enabled: boolean;
}

export interface Resize {
  /** The widget being resized with its provisional size, or null. */
  resizingItem: ResizingItem | null;
  onResizeStart: (event: ResizeStartEvent, item: Item) => void;
}

export function useResize({ items, unit, onLayoutChange, enabled }: ResizeInput): Resize {
  const [session, setSession] = useState<ResizeSession | null>(null);
  const [wasEnabled, setWasEnabled] = useState(enabled);
  if (wasEnabled !== enabled) {
    setWasEnabled(enabled);
    if (!enabled) setSession(null);
  }
  const resizingItem = useMemo<ResizingItem | null>(
    () => (session ? { id: session.id, w: session.size.w, h: session.size.h } : null),
    [session],
  );

  // The listeners read the latest values here rather than being added again
  // on every render.
  const latest = useRef({ items, unit, onLayoutChange, enabled });
  useEffect(() => {
    latest.current = { items, unit, onLayoutChange, enabled };
  });

  const onResizeStart = useCallback((event: ResizeStartEvent, item: Item) => {
    const start = pointOf(event);
    if (!start || !latest.current.enabled) return;
    setSession({ id: item.id, start, size: { w: item.w, h: item.h } });
  }, []);

  // The listeners go when the resize ends, stops being enabled or the board
  // goes away.
  const resizeId = session?.id ?? null;
  const resizeStart = session?.start ?? null;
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
      setSession((current) =>
        current && current.id === resizeId ? { ...current, size } : current,
      );
    };
    const release = () => {
      stop();
      setSession(null);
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

  return { resizingItem, onResizeStart };
}
