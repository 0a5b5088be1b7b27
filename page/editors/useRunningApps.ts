// The programs with a window on the desktop, for the editors' pickers, and
// the short "applied" notice after a pick.
import { useCallback, useEffect, useRef, useState } from "react";
import { invoke } from "../shell/bridge";

/** One program window, as the host lists it. */
export interface RunningApplication {
  process_name: string;
  title: string;
  exe_path: string | null;
}

/** How long the "applied" notice and highlight stay. */
export const APPLIED_NOTICE_MS = 2500;

function isRunningApplication(value: unknown): value is RunningApplication {
  if (typeof value !== "object" || value === null) return false;
  const v = value as Record<string, unknown>;
  return (
    typeof v.process_name === "string" &&
    typeof v.title === "string" &&
    (v.exe_path === null || v.exe_path === undefined || typeof v.exe_path === "string")
  );
}

/** A picker option's text: the name, and the window's title in brackets. */
export function runningAppLabel(app: RunningApplication): string {
  return app.title ? `${app.process_name} (${app.title})` : app.process_name;
}

/**
 * The list, asked for whenever `wanted` is true and the list is empty; a
 * list once filled stays. Only the answer to the latest request counts.
 */
export function useRunningApps(wanted: boolean) {
  const [apps, setApps] = useState<RunningApplication[]>([]);
  const [status, setStatus] = useState<string | null>(null);
  const [applied, setApplied] = useState(false);
  const timers = useRef<ReturnType<typeof setTimeout>[]>([]);

  const empty = apps.length === 0;
  useEffect(() => {
    if (!wanted || !empty) return;
    // An answer that comes after the need ended (or the dialog closed) is
    // stale: a newer request, if any, brings the list.
    let current = true;
    invoke<unknown>("get_running_applications").then(
      (list) => {
        if (current) setApps(Array.isArray(list) ? list.filter(isRunningApplication) : []);
      },
      (error: unknown) => console.error("Failed to get running applications:", error),
    );
    return () => {
      current = false;
    };
  }, [wanted, empty]);

  useEffect(
    () => () => {
      for (const timer of timers.current) clearTimeout(timer);
    },
    [],
  );

  /** Shows "✓ APPLIED: name" in the picker and highlights the field for a moment. */
  const showApplied = useCallback((name: string) => {
    setStatus(`✓ APPLIED: ${name}`);
    setApplied(true);
    const timer = setTimeout(() => {
      timers.current = timers.current.filter((t) => t !== timer);
      setStatus(null);
      setApplied(false);
    }, APPLIED_NOTICE_MS);
    timers.current.push(timer);
  }, []);

  return { apps, status, applied, showApplied };
}
