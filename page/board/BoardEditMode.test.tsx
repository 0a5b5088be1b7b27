import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { LayoutEntry } from "./grid";
import type { Item, Tab } from "../data/profiles";
import { GridView, type GridViewProps } from "./Board";
import { fakeHost } from "../shared/testHost";

vi.mock("../shell/bridge", () => ({
  invoke: vi.fn(),
  pluginCmd: (c: string, o: string) => `plugin:${c}|${o}`,
}));

const item = (id: string, x: number, y: number, w = 1, h = 1): Item => ({
  id,
  tabId: "t",
  type: "text",
  title: id,
  textContent: id,
  x,
  y,
  w,
  h,
});
const tab: Tab = { id: "t", name: "T" };
const items = [item("a", 0, 0), item("b", 2, 1, 3, 1)];

const gridItem = (id: string) =>
  document.querySelector(`[data-testid="edit-grid-item"][data-widget-id="${id}"]`) as HTMLElement;
// The whole cell picks its widget up.
const dragHandle = gridItem;
const resizeHandle = (id: string) =>
  gridItem(id).querySelector('[data-testid="resize-handle"]') as HTMLElement;
const grid = () => screen.getByTestId("board-grid");

/** Every widget as reported, with `changes` applied to the named ones. */
const expected = (changes: Record<string, Partial<LayoutEntry>>): LayoutEntry[] =>
  items.map((i) => ({ i: i.id, x: i.x, y: i.y, w: i.w, h: i.h, ...changes[i.id] }));

function renderGrid(props: Partial<GridViewProps> = {}) {
  const onLayoutChange = vi.fn();
  const onItemAction = vi.fn();
  const view = render(
    <GridView
      isEditMode
      items={items}
      tab={tab}
      onLayoutChange={onLayoutChange}
      onItemAction={onItemAction}
      {...props}
    />,
  );
  return { ...view, onLayoutChange, onItemAction };
}

/** A mouse drag with the primary button from (x, y) by (dx, dy) pixels. */
function pointerDrag(target: Element, dx: number, dy: number, x = 40, y = 40) {
  const at = (px: number, py: number) => ({
    isPrimary: true,
    button: 0,
    buttons: 1,
    clientX: px,
    clientY: py,
  });
  fireEvent.pointerDown(target, at(x, y));
  fireEvent.pointerMove(document, at(x + dx / 2, y + dy / 2));
  fireEvent.pointerMove(document, at(x + dx, y + dy));
  fireEvent.pointerUp(document, at(x + dx, y + dy));
}

beforeEach(() => {
  vi.clearAllMocks();
  fakeHost();
});

describe("Edit Mode guides", () => {
  it.each([
    // [items, maxGuideSlots, guide cells]
    [[], undefined, 42], // 7 columns × 6 rows
    [[], 1000, 42],
    [[item("far", 9, 5)], undefined, 11 * 8],
    [[], 41, null],
    [[], 0, null],
  ])("with %j and limit %s draws %s guide cells", (list, maxGuideSlots, count) => {
    render(<GridView isEditMode items={list} tab={tab} maxGuideSlots={maxGuideSlots} />);
    const notice = screen.queryByText("Grid guides hidden (slot limit exceeded)");
    if (count === null) {
      expect(screen.queryByTestId("edit-grid-guides")).toBeNull();
      expect(notice).toBeInTheDocument();
    } else {
      const guides = screen.getByTestId("edit-grid-guides");
      expect(guides).toHaveClass("edit-grid-guides", "layout");
      expect(guides.querySelectorAll(".edit-grid-guide")).toHaveLength(count);
      expect(notice).toBeNull();
    }
  });

  it("places the widgets on their cells in list order, on a grid with room to grow", () => {
    renderGrid();
    expect(grid()).toHaveAttribute("data-cols", "7");
    expect(screen.getByTestId("edit-grid").style.width).toBe(`${2 * 8 + 7 * 96 + 6 * 16}px`);
    expect(
      screen
        .getAllByTestId("edit-grid-item")
        .map((el) => [el.dataset.widgetId, el.style.gridColumn]),
    ).toEqual([
      ["a", "1 / span 1"],
      ["b", "3 / span 3"],
    ]);
    expect(gridItem("b").style.gridRow).toBe("2 / span 1");
  });
});

// Every widget measures as one 96-pixel cell at (300, 300) in a 1024 × 768
// window while the tests of the enclosing block run.
function measureEveryWidgetAsOneCell() {
  beforeEach(() => {
    vi.spyOn(Element.prototype, "getBoundingClientRect").mockReturnValue(
      new DOMRect(300, 300, 96, 96),
    );
  });
  afterEach(async () => {
    vi.mocked(Element.prototype.getBoundingClientRect).mockRestore();
    // After a drag the library swallows clicks for a moment; let that pass.
    await act(() => new Promise((r) => setTimeout(r, 60)));
  });
}

describe("Edit Mode moves", () => {
  measureEveryWidgetAsOneCell();

  it.each([
    // [widget, dx, dy, change]
    ["a", 300, 0, { x: 3 }],
    ["a", 56, 112, { x: 1, y: 1 }],
    ["b", -57, -60, { x: 1, y: 0 }],
  ])("dragging %s by (%d, %d) reports the full layout once", (id, dx, dy, change) => {
    const { onLayoutChange } = renderGrid();
    pointerDrag(dragHandle(id), dx, dy);
    expect(onLayoutChange).toHaveBeenCalledExactlyOnceWith(expected({ [id]: change }));
  });

  it("keeps the dragged widget inside the window", () => {
    const { onLayoutChange } = renderGrid();
    // 1024 − 396 = 628 pixels of room to the right: 5.6 cells.
    pointerDrag(dragHandle("a"), 2000, 0);
    expect(onLayoutChange).toHaveBeenCalledExactlyOnceWith(expected({ a: { x: 6 } }));
  });

  it.each([
    ["a release at the press point", "a", 0, 0],
    ["less than half a cell", "a", 55, 0],
    ["a widget at column 0 dragged left", "a", -200, 0],
  ])("reports nothing for %s", (_, id, dx, dy) => {
    const { onLayoutChange } = renderGrid();
    pointerDrag(dragHandle(id), dx, dy);
    expect(onLayoutChange).not.toHaveBeenCalled();
  });

  it("starts no drag from the edit button, which opens the editor", () => {
    const { onLayoutChange, onItemAction } = renderGrid();
    const edit = gridItem("b").querySelector('[data-testid="edit-widget"]') as HTMLElement;
    pointerDrag(edit, 300, 300);
    fireEvent.click(edit);
    expect(onLayoutChange).not.toHaveBeenCalled();
    expect(onItemAction).toHaveBeenCalledExactlyOnceWith(items[1]);
  });

  it("starts no drag with a secondary button", () => {
    const { onLayoutChange } = renderGrid();
    fireEvent.pointerDown(dragHandle("a"), { isPrimary: true, button: 2, clientX: 0 });
    fireEvent.pointerMove(document, { isPrimary: true, clientX: 300 });
    fireEvent.pointerUp(document, { isPrimary: true, clientX: 300 });
    expect(onLayoutChange).not.toHaveBeenCalled();
  });

  it("moves a widget with the keyboard", async () => {
    const { onLayoutChange } = renderGrid();
    const handle = dragHandle("a");
    handle.focus();
    fireEvent.keyDown(handle, { code: "Space" });
    // The sensor listens for the arrow keys from the next task on.
    await act(() => new Promise((r) => setTimeout(r, 0)));
    for (let n = 0; n < 3; n++) fireEvent.keyDown(document, { code: "ArrowRight" });
    fireEvent.keyDown(document, { code: "ArrowDown" });
    fireEvent.keyDown(document, { code: "Space" });
    // 75 pixels across round to one cell; 25 down to none.
    expect(onLayoutChange).toHaveBeenCalledExactlyOnceWith(expected({ a: { x: 1 } }));
  });

  it("tells which widget the mouse is over", () => {
    const onHoverWidget = vi.fn();
    renderGrid({ onHoverWidget });
    fireEvent.mouseEnter(gridItem("b"));
    fireEvent.mouseLeave(gridItem("b"));
    expect(onHoverWidget.mock.calls).toEqual([["b"], [null]]);
  });
});

describe("Edit Mode resizes", () => {
  it("follows the handle live in whole cells and reports the new size on release", () => {
    const { onLayoutChange } = renderGrid();
    fireEvent.mouseDown(resizeHandle("a"), { clientX: 100, clientY: 100 });
    fireEvent.mouseMove(window, { clientX: 100 + 120, clientY: 100 + 230 });
    // 2 × 3 cells, and the grid offers 2 more columns and 3 more rows meanwhile.
    expect(gridItem("a").style.gridColumn).toBe("1 / span 2");
    expect(gridItem("a").style.gridRow).toBe("1 / span 3");
    expect(gridItem("a").style.zIndex).toBe("100");
    expect(grid()).toHaveAttribute("data-cols", "8");
    expect(grid()).toHaveAttribute("data-rows", "7");
    expect(onLayoutChange).not.toHaveBeenCalled();
    fireEvent.mouseUp(window, { clientX: 220, clientY: 330 });
    expect(onLayoutChange).toHaveBeenCalledExactlyOnceWith(expected({ a: { w: 2, h: 3 } }));
    expect(gridItem("a").style.zIndex).toBe("1");
    // The window is no longer watched.
    fireEvent.mouseMove(window, { clientX: 900, clientY: 900 });
    fireEvent.mouseUp(window);
    expect(onLayoutChange).toHaveBeenCalledTimes(1);
    expect(gridItem("a").style.gridColumn).toBe("1 / span 1");
  });

  it("never makes a widget smaller than one cell", () => {
    const { onLayoutChange } = renderGrid();
    fireEvent.mouseDown(resizeHandle("b"), { clientX: 500, clientY: 500 });
    fireEvent.mouseMove(window, { clientX: 500 - 170, clientY: 500 });
    expect(gridItem("b").style.gridColumn).toBe("3 / span 1");
    fireEvent.mouseMove(window, { clientX: 0, clientY: 0 });
    expect(gridItem("b").style.gridColumn).toBe("3 / span 1");
    fireEvent.mouseUp(window);
    expect(onLayoutChange).toHaveBeenCalledExactlyOnceWith(expected({ b: { w: 1 } }));
  });

  it("starts no resize with a secondary button", () => {
    const { onLayoutChange } = renderGrid();
    fireEvent.mouseDown(resizeHandle("a"), { button: 2, clientX: 0, clientY: 0 });
    fireEvent.mouseMove(window, { clientX: 300, clientY: 300 });
    expect(gridItem("a").style.gridColumn).toBe("1 / span 1");
    fireEvent.mouseUp(window);
    expect(onLayoutChange).not.toHaveBeenCalled();
  });

  it("reports nothing when the size ends where it started", () => {
    const { onLayoutChange } = renderGrid();
    fireEvent.mouseDown(resizeHandle("a"), { clientX: 100, clientY: 100 });
    fireEvent.mouseMove(window, { clientX: 300, clientY: 100 });
    fireEvent.mouseMove(window, { clientX: 140, clientY: 120 });
    fireEvent.mouseUp(window);
    fireEvent.mouseDown(resizeHandle("a"), { clientX: 100, clientY: 100 });
    fireEvent.mouseUp(window);
    expect(onLayoutChange).not.toHaveBeenCalled();
  });

  it("resizes by touch and starts no move from the handle", () => {
    const { onLayoutChange } = renderGrid();
    const handle = resizeHandle("a");
    // A pointer press on the handle does not reach the widget's drag surface.
    fireEvent.pointerDown(handle, { isPrimary: true, button: 0, clientX: 10, clientY: 10 });
    const start = fireEvent.touchStart(handle, { touches: [{ clientX: 10, clientY: 10 }] });
    expect(start).toBe(false); // the default action is prevented
    fireEvent.touchMove(window, { touches: [{ clientX: 10 + 230, clientY: 10 }] });
    fireEvent.pointerUp(document, { isPrimary: true, clientX: 240, clientY: 10 });
    fireEvent.touchEnd(window, { touches: [], changedTouches: [{ clientX: 240, clientY: 10 }] });
    expect(onLayoutChange).toHaveBeenCalledExactlyOnceWith(expected({ a: { w: 3 } }));
  });

  it("stops watching the window when the grid goes away mid-resize", () => {
    const { onLayoutChange, unmount } = renderGrid();
    const remove = vi.spyOn(window, "removeEventListener");
    fireEvent.mouseDown(resizeHandle("a"), { clientX: 0, clientY: 0 });
    fireEvent.mouseMove(window, { clientX: 300, clientY: 0 });
    unmount();
    expect(remove.mock.calls.map(([name]) => name)).toEqual(
      expect.arrayContaining(["mousemove", "mouseup", "touchmove", "touchend"]),
    );
    fireEvent.mouseUp(window);
    expect(onLayoutChange).not.toHaveBeenCalled();
    remove.mockRestore();
  });

  it("reports nothing for a widget deleted while it was being resized", () => {
    const { onLayoutChange, rerender } = renderGrid();
    fireEvent.mouseDown(resizeHandle("a"), { clientX: 0, clientY: 0 });
    fireEvent.mouseMove(window, { clientX: 300, clientY: 0 });
    rerender(<GridView isEditMode items={[items[1]]} tab={tab} onLayoutChange={onLayoutChange} />);
    fireEvent.mouseUp(window);
    expect(onLayoutChange).not.toHaveBeenCalled();
  });
});

describe("Mode changes", () => {
  measureEveryWidgetAsOneCell();

  const board = (isEditMode: boolean, onLayoutChange = vi.fn()) => (
    <GridView items={items} tab={tab} isEditMode={isEditMode} onLayoutChange={onLayoutChange} />
  );

  it("keep every card on the page and give the cell its edit parts only in Edit Mode", () => {
    const { rerender } = render(board(false));
    const cards = screen.getAllByTestId("widget-card");
    const cells = cards.map((card) => card.parentElement as HTMLElement);
    const viewCell = cells[0].outerHTML;
    for (const isEditMode of [true, false, true]) {
      rerender(board(isEditMode));
      expect(screen.getAllByTestId("widget-card")).toEqual(cards);
      expect(cells.map((cell) => cell.isConnected)).toEqual([true, true]);
      expect(screen.queryAllByTestId("resize-handle")).toHaveLength(isEditMode ? 2 : 0);
      expect(screen.queryByTestId("edit-grid")).toBe(
        isEditMode ? cells[0].closest(".edit-grid") : null,
      );
      expect(cells[0].getAttribute("role")).toBe(isEditMode ? "button" : null);
      expect(cards[0].getAttribute("role")).toBe(isEditMode ? "group" : "button");
      // The drag library's live region is on the page only in Edit Mode.
      expect(screen.queryAllByRole("status")).toHaveLength(isEditMode ? 1 : 0);
    }
    rerender(board(false));
    expect(cells[0].outerHTML).toBe(viewCell);
  });

  it("drop a resize under way when Edit Mode ends", () => {
    const onLayoutChange = vi.fn();
    const { rerender } = render(board(true, onLayoutChange));
    fireEvent.mouseDown(resizeHandle("a"), { clientX: 100, clientY: 100 });
    fireEvent.mouseMove(window, { clientX: 300, clientY: 100 });
    rerender(board(false, onLayoutChange));
    fireEvent.mouseUp(window);
    rerender(board(true, onLayoutChange));
    fireEvent.mouseMove(window, { clientX: 500, clientY: 100 });
    fireEvent.mouseUp(window);
    expect(gridItem("a").style.gridColumn).toBe("1 / span 1");
    expect(onLayoutChange).not.toHaveBeenCalled();
  });

  it("drop a move under way when Edit Mode ends, and the next move counts", () => {
    const onLayoutChange = vi.fn();
    const { rerender } = render(board(true, onLayoutChange));
    const cell = gridItem("a");
    fireEvent.pointerDown(cell, {
      isPrimary: true,
      button: 0,
      buttons: 1,
      clientX: 40,
      clientY: 40,
    });
    fireEvent.pointerMove(document, { isPrimary: true, buttons: 1, clientX: 340, clientY: 40 });
    rerender(board(false, onLayoutChange));
    fireEvent.pointerUp(document, { isPrimary: true, clientX: 340, clientY: 40 });
    expect(onLayoutChange).not.toHaveBeenCalled();
    rerender(board(true, onLayoutChange));
    pointerDrag(gridItem("a"), 0, 112);
    expect(onLayoutChange).toHaveBeenCalledExactlyOnceWith(expected({ a: { y: 1 } }));
  });
});
