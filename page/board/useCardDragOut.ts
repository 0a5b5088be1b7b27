// The drag starts of a widget card in View Mode. Page-data widgets (text,
// colours, web addresses) are draggable as text; a file widget watches the
// pointer after a primary-button press and hands over to the system's file
// drag once the pointer has moved far enough. Either way the click that may
// follow the drag is suppressed.
import { useEffect, useMemo, useRef, type DragEvent, type PointerEvent } from "react";
import type { Item } from "../data/profiles";
import {
  CLICK_SUPPRESS_AFTER_DRAG_MS,
  createDragGhost,
  dragDescriptor,
  GHOST_POINTER_OFFSET_PX,
  passedDragThreshold,
  setDragOutActive,
  startNativeDragOut,
} from "./dragOut";

export interface CardDragHandlers {
  draggable?: boolean;
  onDragStart?: (event: DragEvent) => void;
  onDragEnd?: () => void;
  onPointerDown?: (event: PointerEvent) => void;
}

/**
 * `suppressClickRef` is the card's click-suppression flag; `cancelPendingClick`
 * drops a click action that is waiting to run.
 */
export function useCardDragOut(
  item: Item,
  isEditMode: boolean,
  suppressClickRef: { current: boolean },
  cancelPendingClick: () => void,
): CardDragHandlers {
  const descriptor = useMemo(() => dragDescriptor(item), [item]);
  const stopWatching = useRef<(() => void) | null>(null);
  useEffect(() => () => stopWatching.current?.(), []);

  if (isEditMode) return {};

  const releaseSuppressionLater = () => {
    setTimeout(() => {
      suppressClickRef.current = false;
    }, CLICK_SUPPRESS_AFTER_DRAG_MS);
  };

  if (!descriptor.isNativeFile) {
    return {
      draggable: true,
      onDragStart: (event) => {
        setDragOutActive(true);
        suppressClickRef.current = true;
        cancelPendingClick();
        event.dataTransfer.setData("text/plain", descriptor.textContent || descriptor.label);
        event.dataTransfer.effectAllowed = "copy";
        const ghost = createDragGhost(descriptor);
        event.dataTransfer.setDragImage(ghost, GHOST_POINTER_OFFSET_PX, GHOST_POINTER_OFFSET_PX);
        requestAnimationFrame(() => ghost.remove());
      },
      onDragEnd: () => {
        setDragOutActive(false);
        releaseSuppressionLater();
      },
    };
  }

  const path = descriptor.filePath ?? "";
  return {
    onPointerDown: (event) => {
      if (event.button !== 0) return;
      stopWatching.current?.();
      const startX = event.clientX;
      const startY = event.clientY;
      const stop = () => {
        window.removeEventListener("pointermove", onMove);
        window.removeEventListener("pointerup", stop);
        window.removeEventListener("pointercancel", stop);
        if (stopWatching.current === stop) stopWatching.current = null;
      };
      const onMove = (move: globalThis.PointerEvent) => {
        if (!passedDragThreshold(move.clientX - startX, move.clientY - startY)) return;
        stop();
        suppressClickRef.current = true;
        cancelPendingClick();
        // The web view sees no release after the system's drag, and so no
        // click to absorb: the flag goes once the drag is over.
        void startNativeDragOut(path).finally(releaseSuppressionLater);
      };
      window.addEventListener("pointermove", onMove);
      window.addEventListener("pointerup", stop);
      window.addEventListener("pointercancel", stop);
      stopWatching.current = stop;
    },
  };
}
