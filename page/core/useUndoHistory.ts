// The undo history of the board's widgets. Callers push the current list just
// before they change it; undo and redo hand a snapshot back to the board's
// update function and confirm with a toast.
import { useCallback, useState } from "react";
import type { Item } from "../data/profiles";
import { pushSnapshot, redoStep, undoStep } from "./undoHistory";

export type ShowHud = (message: string, icon?: string) => void;

export function useUndoHistory<T = Item[]>(
  items: T,
  updateAllItems: (items: T) => void,
  showHud: ShowHud,
) {
  const [pastHistory, setPastHistory] = useState<T[]>([]);
  const [futureHistory, setFutureHistory] = useState<T[]>([]);

  const pushHistory = useCallback(
    (snapshot: T) => {
      const next = pushSnapshot({ past: pastHistory, future: futureHistory }, snapshot);
      setPastHistory([...next.past]);
      setFutureHistory([]);
    },
    [pastHistory, futureHistory],
  );

  const handleUndo = useCallback(() => {
    const step = undoStep({ past: pastHistory, future: futureHistory }, items);
    if (!step) return;
    setPastHistory([...step.past]);
    setFutureHistory([...step.future]);
    updateAllItems(step.snapshot);
    showHud("Undo", "Undo");
  }, [pastHistory, futureHistory, items, updateAllItems, showHud]);

  const handleRedo = useCallback(() => {
    const step = redoStep({ past: pastHistory, future: futureHistory }, items);
    if (!step) return;
    setPastHistory([...step.past]);
    setFutureHistory([...step.future]);
    updateAllItems(step.snapshot);
    showHud("Redo", "Redo");
  }, [pastHistory, futureHistory, items, updateAllItems, showHud]);

  const clearHistory = useCallback(() => {
    setPastHistory([]);
    setFutureHistory([]);
  }, []);

  return {
    pastHistory,
    futureHistory,
    setPastHistory,
    setFutureHistory,
    pushHistory,
    handleUndo,
    handleRedo,
    clearHistory,
  };
}
