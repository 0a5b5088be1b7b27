// The handle in a widget's bottom right corner on the Edit Mode board.
import { useEffect, useRef } from "react";
import { Icon } from "../shared/icons";

/** Where a press happened, in page pixels. */
export interface PointerPoint {
  x: number;
  y: number;
}

export type ResizeStartEvent = MouseEvent | TouchEvent;

/** The page position of a mouse event or of a touch event's first touch. */
export function pointOf(event: ResizeStartEvent): PointerPoint | null {
  if ("touches" in event) {
    const touch = event.touches[0] ?? event.changedTouches[0];
    return touch ? { x: touch.clientX, y: touch.clientY } : null;
  }
  return { x: event.clientX, y: event.clientY };
}

/** The class of the handle's element, by which the card's drag skips its presses. */
export const RESIZE_HANDLE_CLASS = "resize-handle";

export interface ResizeHandleProps {
  onResizeStart: (event: ResizeStartEvent) => void;
}

/**
 * Its press starts a resize and goes no further, so it never starts a touch
 * scroll; the listeners are the element's own so that the touch press can be
 * cancelled.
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
    <div ref={ref} className={RESIZE_HANDLE_CLASS} data-testid="resize-handle">
      <Icon name="Maximize2" size={14} />
    </div>
  );
}
