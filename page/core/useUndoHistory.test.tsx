import { act, render, renderHook, screen } from "@testing-library/react";
import { useState } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { FloatingHud, useHud } from "./useHud";
import { useUndoHistory } from "./useUndoHistory";

// A board whose items are plain strings, wired as the root component wires it.
function useBoard(initial: string[], showHud = vi.fn()) {
  const [items, setItems] = useState(initial);
  const history = useUndoHistory(items, setItems, showHud);
  const change = (next: string[]) => {
    history.pushHistory(items);
    setItems(next);
  };
  return { items, change, showHud, ...history };
}

describe("useUndoHistory", () => {
  it("undoes and redoes in order", () => {
    const { result } = renderHook(() => useBoard(["a"]));
    act(() => result.current.change(["a", "b"]));
    act(() => result.current.change(["a", "b", "c"]));
    act(() => result.current.handleUndo());
    expect(result.current.items).toEqual(["a", "b"]);
    act(() => result.current.handleUndo());
    expect(result.current.items).toEqual(["a"]);
    act(() => result.current.handleRedo());
    expect(result.current.items).toEqual(["a", "b"]);
    expect(result.current.pastHistory).toEqual([["a"]]);
    expect(result.current.futureHistory).toEqual([["a", "b", "c"]]);
    act(() => result.current.handleRedo());
    expect(result.current.items).toEqual(["a", "b", "c"]);
    expect(result.current.futureHistory).toEqual([]);
  });

  it("confirms each step with a toast and does nothing on an empty history", () => {
    const showHud = vi.fn();
    const { result } = renderHook(() => useBoard(["a"], showHud));
    act(() => result.current.handleUndo());
    act(() => result.current.handleRedo());
    expect(showHud).not.toHaveBeenCalled();
    expect(result.current.items).toEqual(["a"]);

    act(() => result.current.change(["b"]));
    act(() => result.current.handleUndo());
    act(() => result.current.handleRedo());
    expect(showHud.mock.calls).toEqual([
      ["Undo", "Undo"],
      ["Redo", "Redo"],
    ]);
  });

  it("drops the redo list on a new change, and clears on request", () => {
    const { result } = renderHook(() => useBoard(["a"]));
    act(() => result.current.change(["b"]));
    act(() => result.current.handleUndo());
    act(() => result.current.change(["c"]));
    expect(result.current.futureHistory).toEqual([]);
    expect(result.current.pastHistory).toEqual([["a"]]);

    act(() => result.current.clearHistory());
    act(() => result.current.handleUndo());
    expect(result.current.items).toEqual(["c"]);
  });
});

describe("useHud", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  function Toast() {
    const { hud, showHud } = useHud();
    return (
      <>
        <button onClick={() => showHud("First", "Check")}>first</button>
        <button onClick={() => showHud("Second")}>second</button>
        <FloatingHud hud={hud} />
      </>
    );
  }
  const text = () => document.querySelector(".floating-hud-text")?.textContent ?? null;

  it("shows a toast for 1200 ms", () => {
    render(<Toast />);
    act(() => screen.getByText("first").click());
    expect(text()).toBe("First");
    expect(document.querySelector(".floating-hud-icon")).not.toBeNull();
    act(() => vi.advanceTimersByTime(1199));
    expect(text()).toBe("First");
    act(() => vi.advanceTimersByTime(1));
    expect(text()).toBeNull();
  });

  it("replaces a toast at once and gives the new one its full time", () => {
    render(<Toast />);
    act(() => screen.getByText("first").click());
    act(() => vi.advanceTimersByTime(500));
    act(() => screen.getByText("second").click());
    expect(text()).toBe("Second");
    expect(document.querySelector(".floating-hud-icon")).toBeNull();
    act(() => vi.advanceTimersByTime(700)); // 1200 ms after the first
    expect(text()).toBe("Second");
    act(() => vi.advanceTimersByTime(499)); // 1699 ms
    expect(text()).toBe("Second");
    act(() => vi.advanceTimersByTime(1)); // 1700 ms
    expect(text()).toBeNull();
  });
});
