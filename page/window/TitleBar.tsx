// The window's own title bar: the window has no system frame, so this bar
// slides in when the pointer reaches the top edge and offers moving (drag the
// bar), pin (always on top), minimize and hide.
import { Minus, Pin, X } from "lucide-react";
import type { SyntheticEvent } from "react";
import { getCurrentWindow } from "../shell/window";
import "./window.css";

export interface TitleBarProps {
  isAlwaysOnTop: boolean;
  onToggleAlwaysOnTop: () => void;
}

/** Marks an element as a place that moves the window when pressed. */
const dragRegion = { "data-lmx-drag-region": "" };

/** A press on a button must never start a window move. */
const stop = (event: SyntheticEvent) => event.stopPropagation();

export function TitleBar({ isAlwaysOnTop, onToggleAlwaysOnTop }: TitleBarProps) {
  const minimize = () => {
    getCurrentWindow()
      .minimize()
      .catch((error: unknown) => console.error("Failed to minimize window:", error));
  };
  // Only hides: the program stays in the tray, and nothing of a hiding by the
  // global shortcut (history, Edit Mode, memory trim) happens.
  const close = () => {
    getCurrentWindow()
      .hide()
      .catch((error: unknown) => console.error("Failed to close window:", error));
  };

  return (
    <div className="custom-titlebar-wrapper" data-testid="titlebar">
      <div className="custom-titlebar-hover-area" />
      <div className="custom-titlebar" {...dragRegion}>
        <div className="titlebar-drag-region" {...dragRegion}>
          <span className="titlebar-title" {...dragRegion}>
            Lumarix
          </span>
        </div>
        <div className="titlebar-actions">
          <button
            type="button"
            className={isAlwaysOnTop ? "titlebar-button pin active" : "titlebar-button pin"}
            title={isAlwaysOnTop ? "Unpin (Disable Always on Top)" : "Pin (Always on Top)"}
            data-testid="titlebar-pin"
            aria-pressed={isAlwaysOnTop}
            onPointerDown={stop}
            onMouseDown={stop}
            onClick={onToggleAlwaysOnTop}
          >
            <Pin size={15} className={isAlwaysOnTop ? "pinned-icon" : undefined} />
          </button>
          <button
            type="button"
            className="titlebar-button"
            title="Minimize"
            data-testid="titlebar-minimize"
            onPointerDown={stop}
            onMouseDown={stop}
            onClick={minimize}
          >
            <Minus size={16} />
          </button>
          <button
            type="button"
            className="titlebar-button close"
            title="Close (Hide)"
            data-testid="titlebar-close"
            onPointerDown={stop}
            onMouseDown={stop}
            onClick={close}
          >
            <X size={16} />
          </button>
        </div>
      </div>
    </div>
  );
}
