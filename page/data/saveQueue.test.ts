import fc from "fast-check";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createSaveQueue, RETRY_DELAYS_MS, type SaveSubject } from "./saveQueue";

/** A store that fails while `failing` holds an error text, recording what it stored. */
function fakeWrites() {
  const stored: string[] = [];
  const state = { failing: null as string | null };
  const write = (value: string) => () => {
    if (state.failing !== null) return Promise.reject(state.failing);
    stored.push(value);
    return Promise.resolve();
  };
  return { stored, state, write };
}

beforeEach(() => {
  vi.useFakeTimers();
  vi.spyOn(console, "error").mockImplementation(() => {});
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe("the save queue", () => {
  it("stores a change at once and reports all stored", async () => {
    const { stored, write } = fakeWrites();
    const queue = createSaveQueue();
    await expect(queue.save("board", write("b1"))).resolves.toBe(true);
    expect(stored).toEqual(["b1"]);
    expect(queue.status()).toEqual({ unsaved: [], error: null });
  });

  it("keeps a failed change marked with the store's error, and retries with growing pauses", async () => {
    const { stored, state, write } = fakeWrites();
    const queue = createSaveQueue();
    const changed = vi.fn();
    queue.subscribe(changed);
    state.failing = "No space left on device";
    await expect(queue.save("settings", write("s1"))).resolves.toBe(false);
    expect(queue.status()).toEqual({ unsaved: ["settings"], error: "No space left on device" });
    expect(changed).toHaveBeenCalledTimes(1);

    // Each failed try waits longer before the next one.
    for (const delay of RETRY_DELAYS_MS.slice(0, 3)) {
      await vi.advanceTimersByTimeAsync(delay - 1);
      expect(stored).toEqual([]);
      await vi.advanceTimersByTimeAsync(1);
    }
    expect(queue.status().unsaved).toEqual(["settings"]);

    state.failing = null;
    await vi.advanceTimersByTimeAsync(RETRY_DELAYS_MS[3]);
    expect(stored).toEqual(["s1"]);
    expect(queue.status()).toEqual({ unsaved: [], error: null });
    // Nothing more is tried once all is stored.
    await vi.advanceTimersByTimeAsync(60_000);
    expect(stored).toEqual(["s1"]);
  });

  it("tries again with the next change, which holds the earlier one", async () => {
    const { stored, state, write } = fakeWrites();
    const queue = createSaveQueue();
    state.failing = "Read-only file system";
    const first = queue.save("board", write("b1"));
    await expect(first).resolves.toBe(false);
    await queue.save("settings", write("s1"));
    expect(queue.status().unsaved).toEqual(["board", "settings"]);

    state.failing = null;
    const second = queue.save("board", write("b2"));
    await expect(second).resolves.toBe(true);
    expect(stored).toEqual(["b2", "s1"]);
    expect(queue.status().unsaved).toEqual([]);
  });

  it("tries at once when asked, and forgets a change whose data was replaced", async () => {
    const { stored, state, write } = fakeWrites();
    const queue = createSaveQueue();
    state.failing = "Permission denied";
    await queue.save("settings", write("s1"));
    await queue.save("board", write("b1"));
    queue.drop("settings");
    expect(queue.status()).toEqual({ unsaved: ["board"], error: "Permission denied" });

    state.failing = null;
    queue.retryNow();
    await vi.advanceTimersByTimeAsync(0);
    expect(stored).toEqual(["b1"]);
    expect(queue.status().unsaved).toEqual([]);
  });

  it("writes changes that come during a save after it, the latest of each subject only", async () => {
    const stored: string[] = [];
    let release = () => {};
    const queue = createSaveQueue();
    const slow = queue.save("board", async () => {
      await new Promise<void>((resolve) => (release = resolve));
      stored.push("b1");
    });
    const results = [
      queue.save("board", () => Promise.resolve(void stored.push("b2"))),
      queue.save("board", () => Promise.resolve(void stored.push("b3"))),
    ];
    release();
    expect(await Promise.all([slow, ...results])).toEqual([true, true, true]);
    expect(stored).toEqual(["b1", "b3"]);
  });

  it("for any run of changes and failures, ends with the latest change of each subject stored", async () => {
    vi.useRealTimers();
    const step = fc.record({
      subject: fc.constantFrom<SaveSubject>("settings", "board"),
      fails: fc.boolean(),
    });
    await fc.assert(
      fc.asyncProperty(fc.array(step, { minLength: 1, maxLength: 12 }), async (steps) => {
        const latest = new Map<SaveSubject, number>();
        const stored = new Map<SaveSubject, number>();
        const state = { failing: false };
        const queue = createSaveQueue();
        for (const [n, { subject, fails }] of steps.entries()) {
          state.failing = fails;
          latest.set(subject, n);
          const stored_ = await queue.save(subject, () => {
            if (state.failing) return Promise.reject("disk full");
            stored.set(subject, n);
            return Promise.resolve();
          });
          // Told the truth: stored means stored, and a failure leaves it marked.
          if (stored_) expect(stored.get(subject)).toBe(n);
          else expect(queue.status().unsaved).toContain(subject);
        }
        state.failing = false;
        queue.retryNow();
        await vi.waitFor(() => expect(queue.status().unsaved).toEqual([]), {
          timeout: 5000,
          interval: 1,
        });
        expect(stored).toEqual(latest);
        queue.stop();
      }),
      { numRuns: 100 },
    );
  }, 30_000);
});
