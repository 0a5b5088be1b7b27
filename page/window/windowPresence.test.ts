import { describe, expect, it } from "vitest";
import type { Tab } from "../data/profiles";
import {
  activeTrimIntervalMinutes,
  findTabForProcess,
  hiddenTrimDelayMs,
  MAX_TIMER_DELAY_MS,
  startsWindowDrag,
} from "./windowPresence";

describe("findTabForProcess", () => {
  const tabs: Tab[] = [
    { id: "general", name: "General" },
    { id: "empty", name: "Empty", associatedProcess: "" },
    { id: "notes", name: "Notes", associatedProcess: "notepad.exe" },
    { id: "notes2", name: "Notes 2", associatedProcess: "NOTEPAD.EXE" },
    { id: "code", name: "Code", associatedProcess: "code" },
  ];
  it.each([
    ["notepad.exe", "notes"],
    ["NotePad.EXE", "notes"],
    ["code", "code"],
    ["code.exe", undefined],
    ["firefox", undefined],
    ["", undefined],
    [null, undefined],
    [42, undefined],
  ])("%j selects %s", (name, expected) => {
    expect(findTabForProcess(tabs, name)?.id).toBe(expected);
  });
});

describe("trim rules", () => {
  it.each([
    [{}, 30_000],
    [{ memoryTrimDelaySeconds: 0 }, 0],
    [{ memoryTrimDelaySeconds: 45 }, 45_000],
    [{ memoryTrimDelaySeconds: null as unknown as number }, 30_000],
    [{ memoryTrimDelaySeconds: -5 }, 0],
    [{ memoryTrimDelaySeconds: 1e12 }, MAX_TIMER_DELAY_MS],
    [{ memoryTrimEnabled: false }, null],
    [{ memoryTrimEnabled: "no" as unknown as boolean, memoryTrimDelaySeconds: 5 }, 5_000],
  ])("after hiding with %j: %s ms", (settings, expected) => {
    expect(hiddenTrimDelayMs(settings)).toBe(expected);
  });

  it.each([
    [{}, 5],
    [{ activeMemoryTrimIntervalMinutes: 12 }, 12],
    [{ activeMemoryTrimIntervalMinutes: 0 }, null],
    [{ activeMemoryTrimIntervalMinutes: -1 }, null],
    [{ activeMemoryTrimIntervalMinutes: null as unknown as number }, 5],
    [{ activeMemoryTrimEnabled: false }, null],
  ])("while shown with %j: every %s min", (settings, expected) => {
    expect(activeTrimIntervalMinutes(settings)).toBe(expected);
  });
});

describe("startsWindowDrag", () => {
  it.each([
    [5, 0, false],
    [-5, 5, false],
    [6, 0, true],
    [0, -6, true],
    [5.5, 0, true],
  ])("a move of (%s, %s) moves the window: %s", (dx, dy, expected) => {
    expect(startsWindowDrag({ x: 100, y: 50 }, { x: 100 + dx, y: 50 + dy })).toBe(expected);
  });
});
