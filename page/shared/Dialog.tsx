// The page's one modal frame: a dimmed overlay with a centred panel (header,
// scrolling body, optional footer) that closes on Escape and, when asked, on a
// click outside the panel. It takes the focus when it opens, keeps Tab inside
// while it is the topmost frame and gives the focus back when it closes.
import { useEffect, useId, useRef, type DragEventHandler, type ReactNode } from "react";
import { Icon } from "./icons";
import { classNames } from "./classNames";

export interface DialogProps {
  onClose: () => void;
  title?: ReactNode;
  /** Preset icon name shown before the title. */
  icon?: string;
  iconColor?: string;
  headerBadge?: ReactNode;
  children?: ReactNode;
  footer?: ReactNode;
  maxWidth?: string;
  className?: string;
  closeOnOverlayClick?: boolean;
  closeOnEsc?: boolean;
  overlayClassName?: string;
  onDragEnter?: DragEventHandler<HTMLDivElement>;
  onDragOver?: DragEventHandler<HTMLDivElement>;
  onDragLeave?: DragEventHandler<HTMLDivElement>;
  onDrop?: DragEventHandler<HTMLDivElement>;
  /** Content placed in the panel before the header (a drop hint, for example). */
  dialogOverlay?: ReactNode;
}

/** Marks the overlay of every open frame, so the topmost one can be found. */
const FRAME_ATTRIBUTE = "data-lmx-dialog";

/**
 * Whether `overlay` is the topmost open frame: the last one in document order,
 * which is the one drawn over the others (nested frames follow their parent).
 */
function isTopmost(overlay: HTMLElement): boolean {
  const frames = overlay.ownerDocument.querySelectorAll(`[${FRAME_ATTRIBUTE}]`);
  return frames.length > 0 && frames[frames.length - 1] === overlay;
}

/** What Tab stops at inside a panel, in document order. */
const FOCUSABLE = [
  "a[href]",
  "button:not([disabled])",
  "input:not([disabled]):not([type='hidden'])",
  "select:not([disabled])",
  "textarea:not([disabled])",
  "[tabindex]:not([tabindex='-1'])",
].join(",");

/** The panel's Tab stops that are shown (a closed section's fields are left out). */
export function tabStops(panel: HTMLElement): HTMLElement[] {
  return Array.from(panel.querySelectorAll<HTMLElement>(FOCUSABLE)).filter(
    (element) => !element.closest("[hidden], [inert]") && element.tabIndex >= 0,
  );
}

/**
 * Where the focus goes when a panel opens: its first field, else the button
 * that confirms (the last one of the footer), else the first Tab stop.
 */
export function initialFocus(panel: HTMLElement): HTMLElement | null {
  const stops = tabStops(panel);
  const field = stops.find(
    (element) =>
      element.closest(".dialog-body") !== null &&
      (element instanceof HTMLInputElement ||
        element instanceof HTMLSelectElement ||
        element instanceof HTMLTextAreaElement),
  );
  if (field) return field;
  const footerButtons = stops.filter((element) => element.closest(".dialog-footer") !== null);
  return footerButtons[footerButtons.length - 1] ?? stops[0] ?? null;
}

/** A key event that belongs to an input method's text composition. */
export function isComposing(event: KeyboardEvent): boolean {
  return event.isComposing || event.keyCode === 229;
}

export function Dialog({
  onClose,
  title,
  icon,
  iconColor = "var(--accent-color)",
  headerBadge,
  children,
  footer,
  maxWidth = "500px",
  className,
  closeOnOverlayClick = false,
  closeOnEsc = true,
  overlayClassName,
  onDragEnter,
  onDragOver,
  onDragLeave,
  onDrop,
  dialogOverlay,
}: DialogProps) {
  const overlayRef = useRef<HTMLDivElement>(null);
  const panelRef = useRef<HTMLDivElement>(null);
  const titleId = useId();
  const onCloseRef = useRef(onClose);
  useEffect(() => {
    onCloseRef.current = onClose;
  }, [onClose]);

  useEffect(() => {
    if (!closeOnEsc) return;
    const onKeyDown = (event: KeyboardEvent) => {
      if (isComposing(event) || event.key !== "Escape") return;
      // A frame under another one leaves the key to the one on top.
      const overlay = overlayRef.current;
      if (!overlay || !isTopmost(overlay)) return;
      event.preventDefault();
      event.stopPropagation();
      onCloseRef.current();
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, [closeOnEsc]);

  // The focus moves into the panel when it opens and goes back to where it
  // was (the control that opened it) when it closes, unless the user has put
  // it somewhere else meanwhile.
  useEffect(() => {
    const panel = panelRef.current;
    if (!panel) return;
    const opener = document.activeElement instanceof HTMLElement ? document.activeElement : null;
    if (!panel.contains(document.activeElement)) {
      (initialFocus(panel) ?? panel).focus();
    }
    return () => {
      const active = document.activeElement;
      const focusLeftWithPanel = active === null || active === document.body || !active.isConnected;
      if (opener?.isConnected && (focusLeftWithPanel || panel.contains(active))) {
        opener.focus();
      }
    };
  }, []);

  // Tab and Shift+Tab go round the topmost panel's stops, never behind it.
  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key !== "Tab" || event.altKey || event.ctrlKey || event.metaKey) return;
      const overlay = overlayRef.current;
      const panel = panelRef.current;
      if (!overlay || !panel || !isTopmost(overlay)) return;
      const stops = tabStops(panel);
      if (stops.length === 0) {
        event.preventDefault();
        panel.focus();
        return;
      }
      const index = stops.indexOf(document.activeElement as HTMLElement);
      const last = stops.length - 1;
      let next: HTMLElement | null = null;
      if (index === -1) next = event.shiftKey ? stops[last] : stops[0];
      else if (event.shiftKey && index === 0) next = stops[last];
      else if (!event.shiftKey && index === last) next = stops[0];
      if (next) {
        event.preventDefault();
        next.focus();
      }
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, []);

  return (
    <div
      ref={overlayRef}
      className={classNames("dialog-overlay", overlayClassName)}
      data-lmx-dialog=""
      onClick={() => {
        if (closeOnOverlayClick) onClose();
      }}
    >
      <div
        ref={panelRef}
        className={classNames("dialog-content", className)}
        style={{ maxWidth }}
        role="dialog"
        aria-modal="true"
        aria-labelledby={title !== undefined ? titleId : undefined}
        tabIndex={-1}
        onClick={(event) => event.stopPropagation()}
        onDragEnter={onDragEnter}
        onDragOver={onDragOver}
        onDragLeave={onDragLeave}
        onDrop={onDrop}
      >
        {dialogOverlay}
        <div className="dialog-header">
          <div className="dialog-title">
            {icon ? (
              <Icon name={icon} size={20} style={{ color: iconColor, flexShrink: 0 }} />
            ) : null}
            <h3 id={titleId}>{title}</h3>
            {headerBadge}
          </div>
          <button type="button" className="icon-btn close-btn" title="close" onClick={onClose}>
            <Icon name="X" size={20} />
          </button>
        </div>
        <div className="dialog-body">{children}</div>
        {footer ? <div className="dialog-footer">{footer}</div> : null}
      </div>
    </div>
  );
}

export default Dialog;
