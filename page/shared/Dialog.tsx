// The page's one modal frame: a dimmed overlay with a centred panel (header,
// scrolling body, optional footer) that closes on Escape and, when asked, on a
// click outside the panel.
import { useEffect, useRef, type DragEventHandler, type ReactNode } from "react";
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
        className={classNames("dialog-content", className)}
        style={{ maxWidth }}
        role="dialog"
        aria-modal="true"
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
            <h3>{title}</h3>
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
