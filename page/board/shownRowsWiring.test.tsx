// A large board puts on the page the widgets in and near the window, and the
// others as the page scrolls to them.
import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Item, Tab } from "../data/profiles";
import { GridView } from "./Board";
import { fakeHost } from "../shared/testHost";

vi.mock("../shell/bridge", () => ({
  invoke: vi.fn(),
  pluginCmd: (c: string, o: string) => `plugin:${c}|${o}`,
}));

const tab: Tab = { id: "t", name: "T" };
// One widget a row, rows 0 to 29: row r starts 16 + 112 r pixels below the grid's top.
const items: Item[] = Array.from({ length: 30 }, (_, y) => ({
  id: `w${y}`,
  tabId: "t",
  type: "text",
  title: `w${y}`,
  x: 0,
  y,
  w: 1,
  h: 1,
}));

/** Where the grid lies in the window (768 pixels high here). */
let gridTop = 100;
const shownRows = () =>
  screen.getAllByTestId("widget-card").map((card) => Number(card.dataset.itemId?.slice(1)));

beforeEach(() => {
  fakeHost({});
  gridTop = 100;
  vi.spyOn(HTMLElement.prototype, "getBoundingClientRect").mockImplementation(function (
    this: HTMLElement,
  ) {
    const laidOut = this.dataset.testid === "board-grid";
    return DOMRect.fromRect(laidOut ? { x: 0, y: gridTop, width: 700, height: 3400 } : {});
  });
});
afterEach(() => vi.restoreAllMocks());

describe.each([
  ["View Mode", false],
  ["Edit Mode", true],
])("a large board in %s", (_, isEditMode) => {
  it("shows the rows in and near the window at once, then those scrolled to", async () => {
    render(<GridView items={items} tab={tab} isEditMode={isEditMode} />);
    await screen.findAllByTestId("widget-card");
    // Blocks of two rows up to a window and a half below the grid's top:
    // rows 0 to 11, all the rows near the window wherever the grid lies.
    expect(shownRows()).toEqual(range(0, 11));
    // Nothing is added once the first picture is drawn: the page would be
    // painted again.
    await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(shownRows()).toEqual(range(0, 11));
    expect(screen.getByTestId("board-grid").style.minHeight).toBe(`${32 + 30 * 96 + 29 * 16}px`);

    gridTop = -2000;
    act(() => void fireEvent.scroll(document));
    expect(shownRows()).toEqual([...range(0, 11), ...range(14, 29)]);
  });
});

function range(from: number, to: number): number[] {
  return Array.from({ length: to - from + 1 }, (_, i) => from + i);
}
