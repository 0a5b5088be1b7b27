// Undo and redo over whole snapshots of the board's widget list. A snapshot
// is the list value itself: lists are never changed in place.

export interface UndoHistory<T> {
  /** Oldest first. */
  past: readonly T[];
  /** The next redo first. */
  future: readonly T[];
}

export interface UndoStep<T> extends UndoHistory<T> {
  /** What the board goes back (or forward) to. */
  snapshot: T;
}

/** Records the state before a change; a new change drops the redo list. */
export function pushSnapshot<T>(history: UndoHistory<T>, snapshot: T): UndoHistory<T> {
  return { past: [...history.past, snapshot], future: [] };
}

/** Goes back one step from `current`, or null when there is nothing to undo. */
export function undoStep<T>(history: UndoHistory<T>, current: T): UndoStep<T> | null {
  if (history.past.length === 0) return null;
  return {
    snapshot: history.past[history.past.length - 1],
    past: history.past.slice(0, -1),
    future: [current, ...history.future],
  };
}

/** Goes forward one step from `current`, or null when there is nothing to redo. */
export function redoStep<T>(history: UndoHistory<T>, current: T): UndoStep<T> | null {
  if (history.future.length === 0) return null;
  return {
    snapshot: history.future[0],
    past: [...history.past, current],
    future: history.future.slice(1),
  };
}
