// The page's saves of the settings and of the board. A save that fails is not
// dropped: the change stays pending, marked as not saved together with the
// store's error text, and is tried again after a growing pause, with the
// next change, or when the user asks. Only the latest change of each kind is
// kept: it holds every earlier one.
import { errorText } from "./store";

/** What a save stores: the settings record, or the board's profiles, tabs and widgets. */
export type SaveSubject = "settings" | "board";

export interface SaveStatus {
  /** What is not stored because its last save failed; empty while all is stored. */
  unsaved: readonly SaveSubject[];
  /** The store's error text of the last failed save, or null. */
  error: string | null;
}

/** Pauses before the next try after one, two, ... failures in a row; the last one repeats. */
export const RETRY_DELAYS_MS: readonly number[] = [1_000, 2_000, 5_000, 10_000, 30_000];

export interface SaveQueue {
  /**
   * Stores a change: `write` sets and saves what the change made. Runs after
   * any save in progress; a later change of the same subject replaces it
   * while it waits. Resolves true once it (or a later change that replaced
   * it) is stored, false when a try failed or it was dropped. Never rejects.
   */
  save(subject: SaveSubject, write: () => Promise<void>): Promise<boolean>;
  /** Forgets a waiting change whose data was replaced from elsewhere (a restore, say). */
  drop(subject: SaveSubject): void;
  /** Tries the waiting changes again at once. */
  retryNow(): void;
  status(): SaveStatus;
  /** Calls `listener` whenever the status changes; returns the unsubscribe. */
  subscribe(listener: () => void): () => void;
  /** Stops the pending timer (a new change or `retryNow` starts again). */
  stop(): void;
}

interface PendingSave {
  write: () => Promise<void>;
  waiters: ((stored: boolean) => void)[];
}

const allStored: SaveStatus = Object.freeze({ unsaved: Object.freeze([]), error: null });

export function createSaveQueue(): SaveQueue {
  const pending = new Map<SaveSubject, PendingSave>();
  const listeners = new Set<() => void>();
  let status: SaveStatus = allStored;
  let failures = 0;
  let running = false;
  let runAgain = false;
  let timer: ReturnType<typeof setTimeout> | null = null;

  const setStatus = (error: string | null) => {
    const unsaved = error === null ? [] : [...pending.keys()];
    if (
      status.error === error &&
      status.unsaved.length === unsaved.length &&
      status.unsaved.every((s, i) => s === unsaved[i])
    ) {
      return;
    }
    status = unsaved.length === 0 ? allStored : { unsaved, error };
    for (const listener of listeners) listener();
  };

  const stopTimer = () => {
    if (timer !== null) clearTimeout(timer);
    timer = null;
  };

  const scheduleRetry = (error: unknown) => {
    failures += 1;
    const delay = RETRY_DELAYS_MS[Math.min(failures, RETRY_DELAYS_MS.length) - 1];
    stopTimer();
    timer = setTimeout(() => {
      timer = null;
      void flush();
    }, delay);
    setStatus(errorText(error));
  };

  /**
   * Writes the waiting changes one by one, and again while changes come in.
   * A change whose save fails stays waiting (its callers learn it failed),
   * and the whole queue is tried again later.
   */
  async function flush(): Promise<void> {
    if (running) {
      runAgain = true;
      return;
    }
    running = true;
    try {
      const failed = new Set<PendingSave>();
      let lastError: unknown = null;
      do {
        // A change or a request to retry that came during the pass tries the failed ones again.
        if (runAgain) failed.clear();
        runAgain = false;
        for (const [subject, entry] of [...pending]) {
          if (failed.has(entry)) continue;
          try {
            await entry.write();
          } catch (error) {
            console.error(`Failed to save the ${subject}:`, error);
            failed.add(entry);
            lastError = error;
            for (const waiter of entry.waiters.splice(0)) waiter(false);
            continue;
          }
          // A change that came meanwhile replaced this one and is written next.
          if (pending.get(subject) !== entry) continue;
          pending.delete(subject);
          for (const waiter of entry.waiters.splice(0)) waiter(true);
        }
      } while (runAgain || [...pending.values()].some((entry) => !failed.has(entry)));
      if (failed.size > 0 && pending.size > 0) {
        scheduleRetry(lastError);
      } else {
        failures = 0;
        setStatus(null);
      }
    } finally {
      running = false;
    }
  }

  const kick = () => {
    stopTimer();
    void flush();
  };

  return {
    save(subject, write) {
      return new Promise<boolean>((resolve) => {
        const earlier = pending.get(subject);
        // The earlier change is part of this one: its callers learn this one's fate.
        const carried = earlier ? earlier.waiters.splice(0) : [];
        pending.set(subject, { write, waiters: [...carried, resolve] });
        kick();
      });
    },
    drop(subject) {
      const entry = pending.get(subject);
      if (!entry) return;
      pending.delete(subject);
      for (const waiter of entry.waiters.splice(0)) waiter(false);
      if (pending.size === 0) {
        stopTimer();
        failures = 0;
        setStatus(null);
      } else {
        setStatus(status.error);
      }
    },
    retryNow: kick,
    status: () => status,
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    stop: stopTimer,
  };
}
