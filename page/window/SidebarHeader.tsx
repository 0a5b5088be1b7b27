// The top of the sidebar: a strip that moves the window, holding the app icon.
// The icon moves the window once the pointer has travelled a few pixels from
// the press, and a double-click on it flips always-on-top.
import { useRef, type MouseEvent as ReactMouseEvent, type PointerEvent } from "react";
import { Icon } from "../shared/icons";
import { getCurrentWindow } from "../shell/window";
import { startsWindowDrag } from "./windowPresence";
import "./window.css";

export interface SidebarHeaderProps {
  isAlwaysOnTop: boolean;
  onToggleAlwaysOnTop?: () => void;
}

interface PressRecord {
  x: number;
  y: number;
  dragging: boolean;
}

export function SidebarHeader({ isAlwaysOnTop, onToggleAlwaysOnTop }: SidebarHeaderProps) {
  const press = useRef<PressRecord | null>(null);

  const onPointerDown = (event: PointerEvent) => {
    if (event.button !== 0) return;
    press.current = { x: event.clientX, y: event.clientY, dragging: false };
  };
  const onPointerMove = (event: PointerEvent) => {
    const record = press.current;
    if (!record || record.dragging) return;
    if (!startsWindowDrag(record, { x: event.clientX, y: event.clientY })) return;
    record.dragging = true;
    getCurrentWindow()
      .startDragging()
      .catch((error: unknown) => console.error("Failed to start dragging window:", error));
  };
  const forget = () => {
    press.current = null;
  };
  const onDoubleClick = (event: ReactMouseEvent) => {
    event.stopPropagation();
    onToggleAlwaysOnTop?.();
  };

  return (
    <div className="sidebar-header" data-lmx-drag-region="" data-testid="sidebar-header">
      <div
        className={isAlwaysOnTop ? "app-icon pinned" : "app-icon"}
        title={isAlwaysOnTop ? "Lumarix [📌 Always on Top]" : "Lumarix"}
        data-testid="app-icon"
        data-pinned={isAlwaysOnTop ? "true" : "false"}
        onPointerDown={onPointerDown}
        onPointerMove={onPointerMove}
        onPointerUp={forget}
        onPointerCancel={forget}
        onDoubleClick={onDoubleClick}
      >
        <Icon name={isAlwaysOnTop ? "Pin" : "Zap"} size={20} />
      </div>
    </div>
  );
}
