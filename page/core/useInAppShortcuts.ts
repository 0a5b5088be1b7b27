// Listens for the in-app shortcuts on the page's window for as long as the
// root component lives; each key press is judged against the latest state.
import { useEffect, useLayoutEffect, useRef } from "react";
import { anyDialogOpen } from "../shared/featureDialogs";
import { getCurrentWindow } from "../shell/window";
import { handleInAppKey, type InAppShortcutContext } from "./inAppShortcuts";

export type InAppShortcutInputs = Omit<
  InAppShortcutContext,
  "isBlockingDialogOpen" | "hideWindow" | "reloadApp"
> & {
  /** The slots of every dialog on the page; while any is open the shortcuts wait. */
  dialogSlots: readonly unknown[];
};

function hideWindow(): void {
  getCurrentWindow()
    .hide()
    .catch((error: unknown) => console.error("Failed to hide window:", error));
}

function reloadApp(): void {
  window.location.reload();
}

export function useInAppShortcuts(inputs: InAppShortcutInputs): void {
  const latest = useRef(inputs);
  useLayoutEffect(() => {
    latest.current = inputs;
  });

  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      const { dialogSlots, ...rest } = latest.current;
      const used = handleInAppKey(event, {
        ...rest,
        isBlockingDialogOpen: anyDialogOpen(dialogSlots),
        hideWindow,
        reloadApp,
      });
      if (used) event.preventDefault();
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, []);
}
