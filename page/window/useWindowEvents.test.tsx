import { act, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { emitHostEvent, fakeHost, hostCalls, type HostHandler } from "../shared/testHost";
import { createFakeStore } from "../data/fakeStore";
import { injectAppStore } from "../data/store";
import { useWindowEvents, type WindowEventsInput } from "./useWindowEvents";

vi.mock("../shell/bridge", () => ({
  invoke: vi.fn(),
  pluginCmd: (c: string, o: string) => `plugin:${c}|${o}`,
}));

const flush = () => act(async () => {});
const trims = () => hostCalls("trim_working_set").length;

function setup(
  stored: Record<string, unknown> = {},
  host: Record<string, HostHandler> = {},
  initial: Partial<WindowEventsInput["settings"]> = {},
) {
  injectAppStore(createFakeStore({ settings: { language: "en", ...stored } }));
  fakeHost({ trim_working_set: () => null, ...host });
  const input = {
    setFullscreenImage: vi.fn(),
    setPastHistory: vi.fn(),
    setFutureHistory: vi.fn(),
    setIsEditMode: vi.fn(),
    setShowUpdateDialog: vi.fn(),
    showHud: vi.fn(),
  };
  const renders = { count: 0 };
  const view = renderHook(
    (settings: WindowEventsInput["settings"]) => {
      renders.count += 1;
      useWindowEvents({ ...input, settings });
    },
    {
      initialProps: {
        activeMemoryTrimEnabled: false,
        activeMemoryTrimIntervalMinutes: 5,
        ...initial,
      },
    },
  );
  return { ...input, ...view, renders };
}

let log: ReturnType<typeof vi.spyOn>;
beforeEach(() => {
  vi.clearAllMocks();
  vi.useFakeTimers();
  log = vi.spyOn(console, "log").mockImplementation(() => {});
});
afterEach(() => {
  vi.useRealTimers();
  injectAppStore(null);
  vi.restoreAllMocks();
});

describe("window-hidden", () => {
  it("closes what was open and trims the working set after the stored delay", async () => {
    const hook = setup({ memoryTrimDelaySeconds: 10 });
    await flush();
    emitHostEvent("window-hidden");
    await flush();
    expect(hook.setFullscreenImage).toHaveBeenCalledWith(null);
    expect(hook.setPastHistory).toHaveBeenCalledWith([]);
    expect(hook.setFutureHistory).toHaveBeenCalledWith([]);
    expect(hook.setIsEditMode).toHaveBeenCalledWith(false);
    await act(() => vi.advanceTimersByTimeAsync(9_999));
    expect(trims()).toBe(0);
    await act(() => vi.advanceTimersByTimeAsync(1));
    expect(trims()).toBe(1);
    await act(() => vi.advanceTimersByTimeAsync(60_000));
    expect(trims()).toBe(1);
  });

  it.each([
    ["at once with a delay of 0", { memoryTrimDelaySeconds: 0 }, 1],
    ["never when trimming is off", { memoryTrimEnabled: false }, 0],
  ])("trims %s", async (_, stored, expected) => {
    setup(stored);
    await flush();
    emitHostEvent("window-hidden");
    await flush();
    expect(trims()).toBe(expected);
    await act(() => vi.advanceTimersByTimeAsync(200_000));
    expect(trims()).toBe(expected);
  });

  it("reads the delay from the store, not from the page's settings", async () => {
    setup({});
    await flush();
    emitHostEvent("window-hidden");
    await flush();
    await act(() => vi.advanceTimersByTimeAsync(29_999));
    expect(trims()).toBe(0);
    await act(() => vi.advanceTimersByTimeAsync(1));
    expect(trims()).toBe(1);
  });

  it("is cancelled by the window's focus, not by window-visible alone", async () => {
    setup({ memoryTrimDelaySeconds: 10 });
    await flush();
    emitHostEvent("window-hidden");
    await flush();
    emitHostEvent("window-visible");
    await act(() => vi.advanceTimersByTimeAsync(5_000));
    act(() => {
      window.dispatchEvent(new Event("focus"));
    });
    expect(log).toHaveBeenCalledWith(
      "[LMX] Window shown/focused, cancelled pending hidden memory trim",
    );
    await act(() => vi.advanceTimersByTimeAsync(60_000));
    expect(trims()).toBe(0);

    // A focus with nothing pending says nothing.
    log.mockClear();
    act(() => {
      window.dispatchEvent(new Event("focus"));
    });
    expect(log).not.toHaveBeenCalled();
  });

  it("replaces a pending trim with the next hiding's", async () => {
    setup({ memoryTrimDelaySeconds: 10 });
    await flush();
    emitHostEvent("window-hidden");
    await flush();
    await act(() => vi.advanceTimersByTimeAsync(8_000));
    emitHostEvent("window-hidden");
    await flush();
    await act(() => vi.advanceTimersByTimeAsync(8_000));
    expect(trims()).toBe(0);
    await act(() => vi.advanceTimersByTimeAsync(2_000));
    expect(trims()).toBe(1);
  });

  it("logs a failed trim and a failed load, and goes on", async () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    setup(
      { memoryTrimDelaySeconds: 0 },
      {
        trim_working_set: () => {
          throw "trim refused";
        },
      },
    );
    await flush();
    emitHostEvent("window-hidden");
    await flush();
    expect(error).toHaveBeenCalledWith("Failed to trim working set:", "trim refused");
    const broken = createFakeStore();
    broken.failOn("get", "disk gone");
    injectAppStore(broken);
    emitHostEvent("window-hidden");
    await flush();
    expect(error).toHaveBeenCalledWith(
      "Failed to load settings for memory trim:",
      expect.anything(),
    );
  });
});

describe("trimming while shown", () => {
  const on = { activeMemoryTrimEnabled: true, activeMemoryTrimIntervalMinutes: 2 };

  it("trims at each interval while the window is visible and stops on window-hidden", async () => {
    setup({ memoryTrimEnabled: false }, {}, on);
    await flush();
    await act(() => vi.advanceTimersByTimeAsync(2 * 60_000));
    expect(trims()).toBe(1);
    expect(log).toHaveBeenCalledWith("[LMX] Executing active memory trim (interval: 2 min)");
    await act(() => vi.advanceTimersByTimeAsync(2 * 60_000));
    expect(trims()).toBe(2);
    emitHostEvent("window-hidden");
    await flush();
    await act(() => vi.advanceTimersByTimeAsync(10 * 60_000));
    expect(trims()).toBe(2);
    // Shown again: the interval runs anew.
    emitHostEvent("window-visible");
    await flush();
    await act(() => vi.advanceTimersByTimeAsync(2 * 60_000));
    expect(trims()).toBe(3);
  });

  it("restarts its period when the interval changes", async () => {
    const hook = setup({}, {}, on);
    await flush();
    await act(() => vi.advanceTimersByTimeAsync(90_000));
    hook.rerender({ activeMemoryTrimEnabled: true, activeMemoryTrimIntervalMinutes: 1 });
    await act(() => vi.advanceTimersByTimeAsync(59_999));
    expect(trims()).toBe(0);
    await act(() => vi.advanceTimersByTimeAsync(1));
    expect(trims()).toBe(1);
    hook.rerender({ activeMemoryTrimEnabled: false, activeMemoryTrimIntervalMinutes: 1 });
    await act(() => vi.advanceTimersByTimeAsync(10 * 60_000));
    expect(trims()).toBe(1);
  });

  it("waits for window-visible when the window starts hidden", async () => {
    setup({}, { "plugin:window|is_visible": () => false }, on);
    await flush();
    await act(() => vi.advanceTimersByTimeAsync(10 * 60_000));
    expect(trims()).toBe(0);
    emitHostEvent("window-visible");
    await flush();
    await act(() => vi.advanceTimersByTimeAsync(2 * 60_000));
    expect(trims()).toBe(1);
  });

  it("keeps running when the visibility query fails", async () => {
    setup(
      {},
      {
        "plugin:window|is_visible": () => {
          throw "not allowed";
        },
      },
      on,
    );
    await flush();
    await act(() => vi.advanceTimersByTimeAsync(2 * 60_000));
    expect(trims()).toBe(1);
  });
});

describe("showing and hiding", () => {
  it("never renders the root component again, and empties the history with one list", async () => {
    const hook = setup(
      {},
      {},
      { activeMemoryTrimEnabled: true, activeMemoryTrimIntervalMinutes: 2 },
    );
    await flush();
    const before = hook.renders.count;
    for (let i = 0; i < 3; i++) {
      emitHostEvent("window-hidden");
      await flush();
      emitHostEvent("window-visible");
      act(() => {
        window.dispatchEvent(new Event("focus"));
      });
      await flush();
    }
    expect(hook.renders.count).toBe(before);
    const lists = [...hook.setPastHistory.mock.calls, ...hook.setFutureHistory.mock.calls];
    expect(new Set(lists.map(([list]) => list)).size).toBe(1);
  });
});

describe("other events", () => {
  it("shows a toast when the program is launched again", async () => {
    const hook = setup();
    await flush();
    emitHostEvent("already-running");
    expect(hook.showHud).toHaveBeenCalledWith("Already running", "Info");
  });

  it("relays the full-screen image and the update dialog requests", async () => {
    const hook = setup();
    await flush();
    act(() => {
      window.dispatchEvent(new CustomEvent("open-fullscreen-image", { detail: "/p/a.png" }));
      window.dispatchEvent(new CustomEvent("open-fullscreen-image", { detail: "" }));
      window.dispatchEvent(new CustomEvent("open-update-dialog"));
    });
    expect(hook.setFullscreenImage.mock.calls).toEqual([["/p/a.png"]]);
    expect(hook.setShowUpdateDialog).toHaveBeenCalledWith(true);
  });

  it("stops listening and trimming when it ends", async () => {
    const hook = setup({ memoryTrimDelaySeconds: 10 });
    await flush();
    emitHostEvent("window-hidden");
    await flush();
    hook.unmount();
    expect(hostCalls("plugin:event|unlisten").map((a) => a.event)).toEqual(
      expect.arrayContaining(["window-visible", "window-hidden", "already-running"]),
    );
    emitHostEvent("already-running");
    window.dispatchEvent(new CustomEvent("open-update-dialog"));
    await act(() => vi.advanceTimersByTimeAsync(60_000));
    expect(hook.showHud).not.toHaveBeenCalled();
    expect(hook.setShowUpdateDialog).not.toHaveBeenCalled();
    expect(trims()).toBe(0);
  });
});
