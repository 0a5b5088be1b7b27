import { renderHook } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import type { Item, Profile } from "../data/profiles";
import { LARGE_CHANGE_WIDGETS, useLargeChangeNotice } from "./useLargeChangeNotice";

const items = (n: number, tabId: string): Item[] =>
  Array.from({ length: n }, (_, i) => ({
    id: `${tabId}_${i}`,
    tabId,
    type: "text",
    title: `Note ${i}`,
    x: i % 6,
    y: Math.floor(i / 6),
    w: 1,
    h: 1,
  }));

const profile = (id: string, widgets: number): Profile => ({
  id,
  name: id,
  tabs: [],
  items: items(widgets, `${id}_tab`),
});

interface Shown {
  activeProfileId: string;
  profiles: Profile[];
  commonItems: Item[];
}

const board = (active: string, p1: number, p2: number, common: number): Shown => ({
  activeProfileId: active,
  profiles: [profile("p1", p1), profile("p2", p2)],
  commonItems: items(common, "general"),
});

describe("useLargeChangeNotice", () => {
  const start = board("p1", 10, 10, 100);
  it.each([
    ["the same board again", board("p1", 10, 10, 100), 0],
    ["a few widgets added", board("p1", 10, 10, 100 + LARGE_CHANGE_WIDGETS - 1), 0],
    ["many widgets pasted on the common tab", board("p1", 10, 10, 100 + LARGE_CHANGE_WIDGETS), 1],
    ["many widgets added to another profile", board("p1", 10, 10 + LARGE_CHANGE_WIDGETS, 100), 1],
    ["many widgets removed", board("p1", 0, 0, 50), 1],
    ["another profile shown", board("p2", 10, 10, 100), 1],
  ])("%s: %i notices", (_what, next, notices) => {
    const report = vi.fn(() => Promise.resolve());
    const { rerender } = renderHook((b: Shown) => useLargeChangeNotice(b, report), {
      initialProps: start,
    });
    expect(report).not.toHaveBeenCalled();
    rerender(next);
    expect(report).toHaveBeenCalledTimes(notices);
    // Each change counts once, against the board before it.
    rerender(next);
    expect(report).toHaveBeenCalledTimes(notices);
  });

  it("keeps working when the host refuses the notice", async () => {
    const report = vi.fn(() => Promise.reject(new Error("Command not found")));
    const { rerender } = renderHook((b: Shown) => useLargeChangeNotice(b, report), {
      initialProps: start,
    });
    rerender(board("p2", 10, 10, 100));
    rerender(board("p1", 10, 10, 100));
    await Promise.resolve();
    expect(report).toHaveBeenCalledTimes(2);
  });
});
