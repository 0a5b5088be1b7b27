// How the global shortcut reaches the program: key grabs on the X server,
// or the desktop's shortcut portal in a Wayland session (which may bind
// other keys than asked for, and says which), or key grabs in a Wayland
// session without that portal (the user is told what to do instead).
import { useEffect, useState } from "react";
import { invoke, pluginCmd } from "../shell/bridge";
import { listen } from "../shell/event";

export interface GlobalShortcutStatus {
  route: "key-grab" | "portal" | "key-grab-without-portal";
  trigger: string;
}

export const GLOBAL_SHORTCUT_STATUS_EVENT = "global-shortcut-status";

const isStatus = (v: unknown): v is GlobalShortcutStatus =>
  typeof v === "object" &&
  v !== null &&
  typeof (v as GlobalShortcutStatus).route === "string" &&
  typeof (v as GlobalShortcutStatus).trigger === "string";

export function useGlobalShortcutStatus(): GlobalShortcutStatus | null {
  const [status, setStatus] = useState<GlobalShortcutStatus | null>(null);
  useEffect(() => {
    let active = true;
    let unlisten: (() => void) | undefined;
    void listen<unknown>(GLOBAL_SHORTCUT_STATUS_EVENT, (e) => {
      if (isStatus(e.payload)) setStatus(e.payload);
    })
      .then((fn) => {
        if (active) unlisten = fn;
        else fn();
      })
      .catch((e: unknown) => console.error("Failed to listen to global-shortcut-status:", e));
    invoke<unknown>(pluginCmd("global-shortcut", "status"))
      .then((s) => {
        if (active && isStatus(s)) setStatus((old) => old ?? s);
      })
      .catch((e: unknown) => console.error("Failed to read the global shortcut's status:", e));
    return () => {
      active = false;
      unlisten?.();
    };
  }, []);
  return status;
}
