import { invoke, pluginCmd } from "./bridge";

export interface HostEvent<T> {
  event: string;
  payload: T;
}

export type EventCallback<T> = (event: HostEvent<T>) => void;
export type UnlistenFn = () => void;

const listeners = new Map<string, Set<EventCallback<unknown>>>();

function dispatch(name: string, payloadJson: string): void {
  const set = listeners.get(name);
  if (!set) return;
  let payload: unknown;
  try {
    payload = JSON.parse(payloadJson);
  } catch {
    return;
  }
  for (const cb of [...set]) {
    try {
      cb({ event: name, payload });
    } catch (e) {
      console.error(`[LMX] listener of ${name} failed`, e);
    }
  }
}

if (typeof window !== "undefined") window.__lmxEvent = dispatch;

// Subscribes to a host event. The host is told once per event name, so it
// only sends events some listener of this page wants.
export async function listen<T>(event: string, cb: EventCallback<T>): Promise<UnlistenFn> {
  let set = listeners.get(event);
  const first = !set;
  if (!set) {
    set = new Set();
    listeners.set(event, set);
  }
  set.add(cb as EventCallback<unknown>);
  if (first) {
    try {
      await invoke(pluginCmd("event", "listen"), { event });
    } catch (e) {
      set.delete(cb as EventCallback<unknown>);
      if (set.size === 0) listeners.delete(event);
      throw e;
    }
  }
  return () => {
    const current = listeners.get(event);
    if (!current || !current.delete(cb as EventCallback<unknown>)) return;
    if (current.size === 0) {
      listeners.delete(event);
      void invoke(pluginCmd("event", "unlisten"), { event }).catch(() => undefined);
    }
  };
}

export { invoke } from "./bridge";
