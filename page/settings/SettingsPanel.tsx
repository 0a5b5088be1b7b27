// The settings page: its sections in order, the window-size inputs with the
// live tracking of the window's own size, start at login, and the handling of
// the global shortcut while a shortcut is being recorded.
import { useCallback, useEffect, useRef, useState, type ChangeEvent } from "react";
import { getTranslator } from "../locales/i18n";
import {
  defaultInAppShortcuts,
  type InAppShortcutId,
  type InAppShortcuts,
  type SettingsRecord,
  type WindowSizeMode,
} from "../data/settings";
import { errorText } from "../data/store";
import { invoke, pluginCmd } from "../shell/bridge";
import { getCurrentWindow } from "../shell/window";
import { ErrorBoundary } from "../shared/ErrorBoundary";
import { AboutSection } from "./AboutSection";
import { DataMaintenanceSection } from "./DataMaintenanceSection";
import { DisplaySettingsSection } from "./DisplaySettingsSection";
import { GeneralSettingsSection } from "./GeneralSettingsSection";
import { PerformanceSettingsSection } from "./PerformanceSettingsSection";
import { onSettingsReplacement } from "./settingsReplacement";
import { DEFAULT_GLOBAL_SHORTCUT, ShortcutsSettingsSection } from "./ShortcutsSettingsSection";
import "./settings.css";

export interface SettingsPanelProps {
  settings: SettingsRecord;
  onUpdateSettings: (settings: SettingsRecord) => void;
}

type Timer = ReturnType<typeof setTimeout>;

const INPUT_APPLY_DELAY_MS = 800;
const RESIZE_STORE_DELAY_MS = 250;
const SIZE_GUARD_MS = 300;

const round = (v: number) => Math.floor(v + 0.5);

/** A typed size: a decimal integer within its limits; unparseable text gives the minimum. */
export function clampSize(text: string, min: number, max: number): number {
  const n = parseInt(text, 10);
  if (Number.isNaN(n) || n < min) return min;
  return n > max ? max : n;
}

/** The window's inner size in logical pixels. */
async function logicalWindowSize(): Promise<{ width: number; height: number }> {
  const win = getCurrentWindow();
  const scale = await win.scaleFactor();
  const inner = await win.innerSize();
  return { width: round(inner.width / scale), height: round(inner.height / scale) };
}

const updateGlobalShortcut = (shortcut: string) => invoke("update_global_shortcut", { shortcut });

export function SettingsPanel({ settings, onUpdateSettings }: SettingsPanelProps) {
  const { t } = getTranslator(settings.language);

  // The latest record and setter, for timers and host answers that outlive a render.
  const latest = useRef({ settings, onUpdateSettings });
  useEffect(() => {
    latest.current = { settings, onUpdateSettings };
  }, [settings, onUpdateSettings]);
  const store = useCallback((changes: Partial<SettingsRecord>) => {
    const { settings: current, onUpdateSettings: update } = latest.current;
    const next = { ...current, ...changes };
    // Later changes before the next render build on this one.
    latest.current = { settings: next, onUpdateSettings: update };
    update(next);
  }, []);

  // ---- Window size ----
  const initialWidth = settings.fixedWindowWidth ? String(settings.fixedWindowWidth) : "540";
  const initialHeight = settings.fixedWindowHeight ? String(settings.fixedWindowHeight) : "960";
  const [inputWidth, setInputWidth] = useState(initialWidth);
  const [inputHeight, setInputHeight] = useState(initialHeight);
  const inputWidthRef = useRef(initialWidth);
  const inputHeightRef = useRef(initialHeight);
  const isEditingWidthRef = useRef(false);
  const isEditingHeightRef = useRef(false);
  const inputDebounceTimerRef = useRef<Timer | null>(null);
  const sizeGuardRef = useRef(false);
  const resizeStoreTimerRef = useRef<Timer | null>(null);

  const showWidth = useCallback((text: string) => {
    inputWidthRef.current = text;
    setInputWidth(text);
  }, []);
  const showHeight = useCallback((text: string) => {
    inputHeightRef.current = text;
    setInputHeight(text);
  }, []);

  const applyWindowSize = useCallback(
    (widthText: string, heightText: string) => {
      const width = clampSize(widthText, 300, 4000);
      const height = clampSize(heightText, 200, 3000);
      showWidth(String(width));
      showHeight(String(height));
      store({ fixedWindowWidth: width, fixedWindowHeight: height });
      sizeGuardRef.current = true;
      getCurrentWindow()
        .setSize({ width, height, logical: true })
        .then(
          () => {
            setTimeout(() => {
              sizeGuardRef.current = false;
            }, SIZE_GUARD_MS);
          },
          (error: unknown) => {
            sizeGuardRef.current = false;
            console.error("Failed to set window size:", error);
          },
        );
    },
    [showWidth, showHeight, store],
  );

  const scheduleApply = useCallback(() => {
    if (inputDebounceTimerRef.current !== null) clearTimeout(inputDebounceTimerRef.current);
    inputDebounceTimerRef.current = setTimeout(() => {
      inputDebounceTimerRef.current = null;
      applyWindowSize(inputWidthRef.current, inputHeightRef.current);
    }, INPUT_APPLY_DELAY_MS);
  }, [applyWindowSize]);

  const handleWidthChange = useCallback(
    (text: string) => {
      showWidth(text);
      scheduleApply();
    },
    [showWidth, scheduleApply],
  );
  const handleHeightChange = useCallback(
    (text: string) => {
      showHeight(text);
      scheduleApply();
    },
    [showHeight, scheduleApply],
  );

  const onWindowSizeModeChange = useCallback(
    async (mode: WindowSizeMode) => {
      if (mode === "fixed") {
        try {
          const { width, height } = await logicalWindowSize();
          store({ windowSize: "fixed", fixedWindowWidth: width, fixedWindowHeight: height });
          showWidth(String(width));
          showHeight(String(height));
          return;
        } catch (error) {
          console.error("Failed to get current window size:", error);
        }
      }
      store({ windowSize: mode });
    },
    [store, showWidth, showHeight],
  );

  // The record's size reaches the inputs that are not being edited.
  const { fixedWindowWidth, fixedWindowHeight } = settings;
  useEffect(() => {
    if (fixedWindowWidth && !isEditingWidthRef.current) showWidth(String(fixedWindowWidth));
  }, [fixedWindowWidth, showWidth]);
  useEffect(() => {
    if (fixedWindowHeight && !isEditingHeightRef.current) showHeight(String(fixedWindowHeight));
  }, [fixedWindowHeight, showHeight]);

  // While the size is fixed, a size the user drags is shown and stored after a pause.
  useEffect(() => {
    if (settings.windowSize !== "fixed") return;
    let active = true;
    const onResize = () => {
      if (sizeGuardRef.current) return;
      logicalWindowSize().then(
        ({ width, height }) => {
          if (!active) return;
          if (!isEditingWidthRef.current) showWidth(String(width));
          if (!isEditingHeightRef.current) showHeight(String(height));
          if (resizeStoreTimerRef.current !== null) clearTimeout(resizeStoreTimerRef.current);
          resizeStoreTimerRef.current = setTimeout(() => {
            resizeStoreTimerRef.current = null;
            store({ fixedWindowWidth: width, fixedWindowHeight: height });
          }, RESIZE_STORE_DELAY_MS);
        },
        (error: unknown) => console.error("Failed to handle window resize:", error),
      );
    };
    window.addEventListener("resize", onResize);
    return () => {
      active = false;
      window.removeEventListener("resize", onResize);
      if (resizeStoreTimerRef.current !== null) clearTimeout(resizeStoreTimerRef.current);
      resizeStoreTimerRef.current = null;
    };
  }, [settings, onUpdateSettings, store, showWidth, showHeight]);

  // A typed size still waiting for its pause is applied when the page closes
  // (it may be left by a key within the pause), not dropped.
  const applyRef = useRef(applyWindowSize);
  useEffect(() => {
    applyRef.current = applyWindowSize;
  }, [applyWindowSize]);
  const applyTypedSizeNow = useCallback(() => {
    if (inputDebounceTimerRef.current === null) return;
    clearTimeout(inputDebounceTimerRef.current);
    inputDebounceTimerRef.current = null;
    applyRef.current(inputWidthRef.current, inputHeightRef.current);
  }, []);
  useEffect(() => applyTypedSizeNow, [applyTypedSizeNow]);

  // Before a restore or a factory reset puts a new record in place, a typed
  // size still waiting is applied, so that it cannot land on top of it later.
  // (A dragged size waiting to be stored is dropped by the change of record.)
  useEffect(() => onSettingsReplacement(applyTypedSizeNow), [applyTypedSizeNow]);

  // ---- Start at login ----
  const onAutostartToggle = useCallback(
    async (event: ChangeEvent<HTMLInputElement>) => {
      const enabled = event.target.checked;
      try {
        await invoke(pluginCmd("autostart", enabled ? "enable" : "disable"));
        store({ autostart: enabled });
      } catch (error) {
        window.alert(`Failed to toggle autostart: ${errorText(error)}`);
      }
    },
    [store],
  );

  // ---- Shortcuts ----
  const [workingShortcuts, setWorkingShortcuts] = useState<Partial<InAppShortcuts>>(
    () => settings.inAppShortcuts ?? defaultInAppShortcuts,
  );
  const recordInApp = settings.inAppShortcuts;
  const [seenInApp, setSeenInApp] = useState(recordInApp);
  if (recordInApp !== seenInApp) {
    setSeenInApp(recordInApp);
    if (recordInApp) setWorkingShortcuts(recordInApp);
  }

  const lastGoodShortcutRef = useRef(settings.globalShortcut ?? DEFAULT_GLOBAL_SHORTCUT);
  const changedDuringRecordingRef = useRef(false);
  const recordingInProgressRef = useRef(false);
  const closedRef = useRef(false);

  const globalShortcut = settings.globalShortcut;
  useEffect(() => {
    if (globalShortcut && !recordingInProgressRef.current) {
      lastGoodShortcutRef.current = globalShortcut;
    }
  }, [globalShortcut]);

  const onRecordingChange = useCallback((recording: boolean) => {
    if (closedRef.current) return;
    if (recording) {
      recordingInProgressRef.current = true;
      changedDuringRecordingRef.current = false;
      lastGoodShortcutRef.current =
        latest.current.settings.globalShortcut ?? DEFAULT_GLOBAL_SHORTCUT;
      updateGlobalShortcut("").catch((error: unknown) =>
        console.error("Failed to unregister global shortcut during recording:", error),
      );
      return;
    }
    recordingInProgressRef.current = false;
    if (changedDuringRecordingRef.current) return;
    const restore =
      lastGoodShortcutRef.current ||
      (latest.current.settings.globalShortcut ?? DEFAULT_GLOBAL_SHORTCUT);
    updateGlobalShortcut(restore).catch((error: unknown) =>
      console.error("Failed to restore global shortcut:", error),
    );
  }, []);

  // Closing the page during a recording that changed nothing puts the shortcut back.
  // (Mounted again, as development builds do once, the page is open again.)
  useEffect(() => {
    closedRef.current = false;
    return () => {
      closedRef.current = true;
      if (!recordingInProgressRef.current || changedDuringRecordingRef.current) return;
      recordingInProgressRef.current = false;
      const restore = lastGoodShortcutRef.current;
      if (restore) {
        updateGlobalShortcut(restore).catch((error: unknown) =>
          console.error("Failed to restore global shortcut:", error),
        );
      }
    };
  }, []);

  const onShortcutChange = useCallback(
    async (shortcut: string) => {
      changedDuringRecordingRef.current = true;
      try {
        await updateGlobalShortcut(shortcut);
      } catch (error) {
        window.alert(`Failed to update shortcut: ${errorText(error)}`);
        const restore = lastGoodShortcutRef.current;
        updateGlobalShortcut(restore).catch((err: unknown) =>
          console.error("Failed to restore global shortcut:", err),
        );
        return;
      }
      lastGoodShortcutRef.current = shortcut;
      store({ globalShortcut: shortcut });
    },
    [store],
  );

  const onInAppShortcutChange = useCallback(
    (id: InAppShortcutId, shortcut: string) => {
      const next = { ...workingShortcuts, [id]: shortcut };
      setWorkingShortcuts(next);
      store({ inAppShortcuts: next });
    },
    [workingShortcuts, store],
  );

  const onResetInAppShortcuts = useCallback(() => {
    const next = { ...defaultInAppShortcuts };
    setWorkingShortcuts(next);
    store({ inAppShortcuts: next });
  }, [store]);

  return (
    <div className="settings-panel" data-testid="settings-panel">
      <ErrorBoundary label="The General section">
        <GeneralSettingsSection
          settings={settings}
          onUpdateSettings={onUpdateSettings}
          onAutostartToggle={(event) => void onAutostartToggle(event)}
          t={t}
        />
      </ErrorBoundary>
      <ErrorBoundary label="The Display section">
        <DisplaySettingsSection
          settings={settings}
          onUpdateSettings={onUpdateSettings}
          inputWidth={inputWidth}
          inputHeight={inputHeight}
          isEditingWidthRef={isEditingWidthRef}
          isEditingHeightRef={isEditingHeightRef}
          inputWidthRef={inputWidthRef}
          inputHeightRef={inputHeightRef}
          inputDebounceTimerRef={inputDebounceTimerRef}
          handleWidthChange={handleWidthChange}
          handleHeightChange={handleHeightChange}
          applyWindowSize={applyWindowSize}
          onWindowSizeModeChange={(mode) => void onWindowSizeModeChange(mode)}
          t={t}
        />
      </ErrorBoundary>
      <ErrorBoundary label="The Shortcuts section">
        <ShortcutsSettingsSection
          settings={settings}
          onUpdateSettings={onUpdateSettings}
          inAppShortcuts={workingShortcuts}
          onShortcutChange={(shortcut) => void onShortcutChange(shortcut)}
          onInAppShortcutChange={onInAppShortcutChange}
          onResetInAppShortcuts={onResetInAppShortcuts}
          onRecordingChange={onRecordingChange}
          t={t}
        />
      </ErrorBoundary>
      <ErrorBoundary label="The Performance section">
        <PerformanceSettingsSection settings={settings} onUpdateSettings={onUpdateSettings} t={t} />
      </ErrorBoundary>
      <ErrorBoundary label="The Data & Maintenance section">
        <DataMaintenanceSection settings={settings} t={t} />
      </ErrorBoundary>
      <ErrorBoundary label="The About section">
        <AboutSection settings={settings} t={t} />
      </ErrorBoundary>
    </div>
  );
}
