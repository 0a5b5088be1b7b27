// The page's answers to the host's window events: the hiding by the global
// shortcut or the tray closes what was open and schedules a trim of the
// working set; a second launch shows a toast; while the window is shown the
// working set is trimmed at intervals.
import { useEffect, useRef, useState } from "react";
import { loadSettings, type SettingsRecord } from "../data/settings";
import { invoke } from "../shell/bridge";
import { listenWhileMounted } from "../shared/listenWhileMounted";
import { getCurrentWindow } from "../shell/window";
import { activeTrimIntervalMinutes, hiddenTrimDelayMs, timerDelayMs } from "./windowPresence";

export interface WindowEventsInput {
  settings: Pick<SettingsRecord, "activeMemoryTrimEnabled" | "activeMemoryTrimIntervalMinutes">;
  setFullscreenImage: (path: string | null) => void;
  setPastHistory: (history: never[]) => void;
  setFutureHistory: (history: never[]) => void;
  setIsEditMode: (on: boolean) => void;
  setShowUpdateDialog: (open: boolean) => void;
  showHud: (message: string, icon?: string) => void;
}

const trimWorkingSet = () =>
  invoke("trim_working_set").catch((error: unknown) =>
    console.error("Failed to trim working set:", error),
  );

export function useWindowEvents({
  settings,
  setFullscreenImage,
  setPastHistory,
  setFutureHistory,
  setIsEditMode,
  setShowUpdateDialog,
  showHud,
}: WindowEventsInput): void {
  const [isVisible, setIsVisible] = useState(true);
  const hiddenTrim = useRef<ReturnType<typeof setTimeout> | null>(null);

  useEffect(() => {
    let ended = false;
    getCurrentWindow()
      .isVisible()
      .then(
        (visible) => {
          if (!ended) setIsVisible(visible);
        },
        () => undefined,
      );

    const cancelHiddenTrim = () => {
      if (hiddenTrim.current === null) return false;
      clearTimeout(hiddenTrim.current);
      hiddenTrim.current = null;
      return true;
    };

    const onHidden = () => {
      setIsVisible(false);
      setFullscreenImage(null);
      setPastHistory([]);
      setFutureHistory([]);
      setIsEditMode(false);
      cancelHiddenTrim();
      loadSettings().then(
        (stored) => {
          if (ended) return;
          const delay = hiddenTrimDelayMs(stored);
          if (delay === null) return;
          // A later hiding replaces the trim that an earlier one scheduled.
          cancelHiddenTrim();
          if (delay === 0) {
            void trimWorkingSet();
            return;
          }
          hiddenTrim.current = setTimeout(() => {
            hiddenTrim.current = null;
            void trimWorkingSet();
          }, delay);
        },
        (error: unknown) => console.error("Failed to load settings for memory trim:", error),
      );
    };

    const stopListening = listenWhileMounted([
      ["window-visible", () => setIsVisible(true)],
      ["already-running", () => showHud("Already running", "Info")],
      ["window-hidden", onHidden],
    ]);

    const onFocus = () => {
      setIsVisible(true);
      if (cancelHiddenTrim()) {
        console.log("[LMX] Window shown/focused, cancelled pending hidden memory trim");
      }
    };
    const onOpenFullscreenImage = (event: Event) => {
      const detail: unknown = (event as CustomEvent<unknown>).detail;
      if (typeof detail === "string" && detail !== "") setFullscreenImage(detail);
    };
    const onOpenUpdateDialog = () => setShowUpdateDialog(true);
    window.addEventListener("focus", onFocus);
    window.addEventListener("open-fullscreen-image", onOpenFullscreenImage);
    window.addEventListener("open-update-dialog", onOpenUpdateDialog);

    return () => {
      ended = true;
      stopListening();
      cancelHiddenTrim();
      window.removeEventListener("focus", onFocus);
      window.removeEventListener("open-fullscreen-image", onOpenFullscreenImage);
      window.removeEventListener("open-update-dialog", onOpenUpdateDialog);
    };
  }, [
    setFullscreenImage,
    setPastHistory,
    setFutureHistory,
    setIsEditMode,
    setShowUpdateDialog,
    showHud,
  ]);

  const intervalMinutes = activeTrimIntervalMinutes(settings);
  useEffect(() => {
    if (!isVisible || intervalMinutes === null) return;
    const timer = setInterval(
      () => {
        console.log(`[LMX] Executing active memory trim (interval: ${intervalMinutes} min)`);
        void trimWorkingSet();
      },
      timerDelayMs(intervalMinutes * 60 * 1000),
    );
    return () => clearInterval(timer);
  }, [isVisible, intervalMinutes]);
}
