// Keyboard use of elements that are not native controls: Enter and Space
// activate them, arrow keys move the focus along a list of them.
import type { KeyboardEvent as ReactKeyboardEvent } from "react";

function plain(event: ReactKeyboardEvent): boolean {
  return !event.ctrlKey && !event.altKey && !event.metaKey && !event.shiftKey;
}

/**
 * Handles Enter and Space on an element that acts like a button: runs
 * `activate` and returns true when the key was one of them.
 */
export function activateOnKey(event: ReactKeyboardEvent, activate: () => void): boolean {
  if (!plain(event) || event.nativeEvent.isComposing) return false;
  if (event.key !== "Enter" && event.key !== " ") return false;
  // Only the element's own key: a key on a button inside it is that button's.
  if (event.target !== event.currentTarget) return false;
  event.preventDefault();
  activate();
  return true;
}

/**
 * Moves the focus between the `selector` elements inside `container` with the
 * up and down arrows, Home and End (a vertical list); returns whether it moved.
 */
export function moveFocusInList(
  event: ReactKeyboardEvent,
  container: HTMLElement | null,
  selector: string,
): boolean {
  if (!container || !plain(event)) return false;
  const items = Array.from(container.querySelectorAll<HTMLElement>(selector));
  const index = items.indexOf(event.currentTarget as HTMLElement);
  if (index === -1) return false;
  const last = items.length - 1;
  const next =
    event.key === "ArrowDown"
      ? Math.min(index + 1, last)
      : event.key === "ArrowUp"
        ? Math.max(index - 1, 0)
        : event.key === "Home"
          ? 0
          : event.key === "End"
            ? last
            : -1;
  if (next === -1) return false;
  event.preventDefault();
  items[next].focus();
  return true;
}
