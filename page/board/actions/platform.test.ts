import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { waitForModifierRelease } from "./platform";

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe("waitForModifierRelease", () => {
  const key = (init: KeyboardEventInit) => window.dispatchEvent(new KeyboardEvent("keyup", init));

  async function settledAfter(modifier: string, act: () => void) {
    let settled = false;
    const done = waitForModifierRelease(modifier, 200).then(() => (settled = true));
    act();
    await Promise.resolve();
    const early = settled;
    await vi.advanceTimersByTimeAsync(200);
    await done;
    return early;
  }

  it.each([
    ["the modifier's release", "Shift", () => key({ key: "Shift" })],
    ["a release without the modifier held", "Control", () => key({ key: "a", ctrlKey: false })],
    ["the focus loss", "Alt", () => window.dispatchEvent(new Event("blur"))],
    ["the focus loss for another name", "Meta", () => window.dispatchEvent(new Event("blur"))],
  ])("settles at %s", async (_, modifier, act) => {
    expect(await settledAfter(modifier, act)).toBe(true);
  });

  it.each([
    ["a release with the modifier still held", "Shift", () => key({ key: "a", shiftKey: true })],
    ["any key for another name", "Meta", () => key({ key: "Meta" })],
  ])("waits for the time-out after %s", async (_, modifier, act) => {
    expect(await settledAfter(modifier, act)).toBe(false);
  });

  it("removes its listeners and timer once settled", async () => {
    const removed = vi.spyOn(window, "removeEventListener");
    const done = waitForModifierRelease("Shift");
    key({ key: "Shift" });
    await done;
    expect(removed.mock.calls.map(([type]) => type).sort()).toEqual(["blur", "keyup"]);
    expect(vi.getTimerCount()).toBe(0);
  });
});
