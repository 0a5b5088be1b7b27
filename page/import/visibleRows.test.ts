import fc from "fast-check";
import { describe, expect, it } from "vitest";
import { visibleRows } from "./visibleRows";

describe("visibleRows", () => {
  it("draws every row in view and a bounded number of rows, whatever the list", () => {
    fc.assert(
      fc.property(
        fc.integer({ min: 0, max: 200_000 }),
        fc.integer({ min: 1, max: 100 }),
        fc.integer({ min: 0, max: 2000 }),
        fc.integer({ min: 0, max: 10 }),
        fc.double({ min: 0, max: 1, noNaN: true }),
        (count, pitch, height, overscan, at) => {
          const scrollTop = at * Math.max(0, count * pitch - height);
          const { start, end } = visibleRows(count, pitch, scrollTop, height, overscan);
          expect(0 <= start && start <= end && end <= count).toBe(true);
          expect(end - start).toBeLessThanOrEqual(Math.ceil(height / pitch) + 1 + 2 * overscan);
          const firstInView = Math.floor(scrollTop / pitch);
          const lastInView = Math.ceil((scrollTop + height) / pitch) - 1;
          if (count > 0) {
            expect(start).toBeLessThanOrEqual(Math.min(firstInView, count - 1));
            expect(end).toBeGreaterThanOrEqual(Math.min(lastInView, count - 1) + 1);
          }
        },
      ),
    );
  });

  it.each([
    ["an empty list", [0, 26, 0, 130], { start: 0, end: 0 }],
    ["the top of a long list", [100_000, 26, 0, 130], { start: 0, end: 10 }],
    ["the middle of a long list", [100_000, 26, 26 * 500, 130], { start: 496, end: 510 }],
    ["scrolled past the end", [10, 26, 1e9, 130], { start: 5, end: 10 }],
    ["a scroll that is no number", [10, 26, NaN, 130], { start: 0, end: 10 }],
  ] as const)("%s", (_, [count, pitch, scrollTop, height], expected) => {
    expect(visibleRows(count, pitch, scrollTop, height)).toEqual(expected);
  });
});
