// What the board's cards hand up to the root component with a click or a
// right-click.
import type { MouseEvent as ReactMouseEvent } from "react";

/** A right-click (or any pointer event) the board hands to the menus. */
export type BoardPointerEvent = ReactMouseEvent | MouseEvent;

/** The modifier keys held during a widget click. */
export interface ClickModifiers {
  shiftKey?: boolean;
  ctrlKey?: boolean;
  altKey?: boolean;
  metaKey?: boolean;
}
