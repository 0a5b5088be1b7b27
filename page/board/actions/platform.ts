// Everything the widget actions touch outside the board (host commands, the
// opener, the clipboard, the window, toasts and alerts) comes in through an
// `ActionPlatform`, so the actions run against fakes in tests; the root
// component supplies the real one from `createActionPlatform`.
import type { ClickModifiers } from "../pointer";

/** The longest wait for the inverse modifier key's release before a launch. */
export const MODIFIER_RELEASE_TIMEOUT_MS = 200;

export interface Opener {
  openPath(path: string): Promise<void>;
  openUrl(url: string): Promise<void>;
  revealItemInDir(path: string): Promise<void>;
}

export interface PageClipboard {
  writeText(text: string): Promise<void>;
  /** Puts one PNG picture on the clipboard. */
  writePng(png: Blob): Promise<void>;
}

/** The world outside the board that widget actions reach. */
export interface ActionPlatform {
  /** A host command; rejects with the host's error text. */
  invoke(cmd: string, args: Record<string, unknown>): Promise<unknown>;
  opener: Opener;
  clipboard: PageClipboard;
  /** Hides the calling window. */
  hideWindow(): Promise<void>;
  showHud(message: string, icon?: string): void;
  /** The page's plain alert: a native message box that does not wait. */
  alert(message: string): void;
  waitForModifierRelease(modifier: string, timeoutMs?: number): Promise<void>;
  /** Puts the picture file at `path` on the clipboard as a PNG. */
  copyImage(path: string): Promise<void>;
}

/** The click's modifier flag that each modifier key name stands for. */
export function modifierFlag(modifier: string): keyof ClickModifiers | undefined {
  switch (modifier) {
    case "Shift":
      return "shiftKey";
    case "Control":
      return "ctrlKey";
    case "Alt":
      return "altKey";
    default:
      return undefined;
  }
}

/**
 * Settles once, at the first of: the release of `modifier` ("Shift",
 * "Control" or "Alt") on the page, the window losing the focus, or the
 * time-out. Any other name waits for the focus loss or the time-out.
 */
export function waitForModifierRelease(
  modifier: string,
  timeoutMs: number = MODIFIER_RELEASE_TIMEOUT_MS,
  target: Window = window,
): Promise<void> {
  const flag = modifierFlag(modifier);
  return new Promise((resolve) => {
    const done = () => {
      target.removeEventListener("keyup", onKeyUp, true);
      target.removeEventListener("blur", done);
      clearTimeout(timer);
      resolve();
    };
    const onKeyUp = (event: KeyboardEvent) => {
      if (flag && (event.key === modifier || !event[flag])) done();
    };
    const timer = setTimeout(done, timeoutMs);
    target.addEventListener("keyup", onKeyUp, true);
    target.addEventListener("blur", done);
  });
}
