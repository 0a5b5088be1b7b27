// The web view's own menu (Back, Forward, Reload...) is of no use in the
// program: a right-click or the menu key (Shift+F10) on a part of the window
// that has no menu of its own opens nothing. Text fields keep their editing
// menu, and Control with a right-click still opens the web view's menu on
// purpose, as the board's own menus allow.

/** Whether the web view's menu stays for this target: text being edited. */
export function keepsNativeMenu(target: EventTarget | null): boolean {
  if (!(target instanceof Element)) return false;
  if (target instanceof HTMLTextAreaElement) return true;
  if (target instanceof HTMLInputElement) {
    return !["button", "checkbox", "color", "file", "radio", "range", "reset", "submit"].includes(
      target.type,
    );
  }
  return target instanceof HTMLElement && target.isContentEditable;
}

/** Stops the web view's menu where nothing in the page handled the event. */
export function installNativeMenuFallback(target: Window): () => void {
  const onContextMenu = (event: MouseEvent) => {
    if (event.defaultPrevented || event.ctrlKey || keepsNativeMenu(event.target)) return;
    event.preventDefault();
  };
  target.addEventListener("contextmenu", onContextMenu);
  return () => target.removeEventListener("contextmenu", onContextMenu);
}
