// The page's answers to the host's window events: the hiding by the global
// shortcut or the tray closes what was open and schedules a trim of the
// working set; a second launch shows a toast; while the window is shown the
// working set is trimmed at intervals. Showing and hiding the window keep no
// state of the root component's, so the board is not rendered again when the
// window pops up.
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

// The history is emptied on every hiding: the same empty list each time lets
// React skip the render when it was empty already.
const NO_HISTORY: never[] = [];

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
  const hiddenTrim = useRef<ReturnType<typeof setTimeout> | null>(null);
  const [activeTrim] = useState(() => new ActiveTrim());
  const intervalMinutes = activeTrimIntervalMinutes(settings);
  useEffect(() => {
    activeTrim.setMinutes(intervalMinutes);
    return () => activeTrim.stop();
  }, [activeTrim, intervalMinutes]);

  useEffect(() => {
    let ended = false;
    getCurrentWindow()
      .isVisible()
      .then(
        (visible) => {
          if (!ended) activeTrim.setVisible(visible);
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
      activeTrim.setVisible(false);
      setFullscreenImage(null);
      setPastHistory(NO_HISTORY);
      setFutureHistory(NO_HISTORY);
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
      ["window-visible", () => activeTrim.setVisible(true)],
      ["already-running", () => showHud("Already running", "Info")],
      ["window-hidden", onHidden],
    ]);

    const onFocus = () => {
      activeTrim.setVisible(true);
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
    activeTrim,
    setFullscreenImage,
    setPastHistory,
    setFutureHistory,
    setIsEditMode,
    setShowUpdateDialog,
    showHud,
  ]);
}

/**
 * The trim at intervals while the window is shown: started and stopped by
 * the window's visibility without a render, restarted when the interval
 * changes (null: off).
 */
class ActiveTrim {
  private visible = true;
  private minutes: number | null = null;
  private timer: ReturnType<typeof setInterval> | null = null;

  setVisible(shown: boolean): void {
    if (shown === this.visible) return;
    this.visible = shown;
    this.restart();
  }

  setMinutes(minutes: number | null): void {
    this.minutes = minutes;
    this.restart();
  }

  stop(): void {
    if (this.timer !== null) clearInterval(this.timer);
    this.timer = null;
  }

  private restart(): void {
    this.stop();
    const minutes = this.minutes;
    if (!this.visible || minutes === null) return;
    this.timer = setInterval(
      () => {
        console.log(`[LMX] Executing active memory trim (interval: ${minutes} min)`);
        void trimWorkingSet();
      },
      timerDelayMs(minutes * 60 * 1000),
    );
  }
}
