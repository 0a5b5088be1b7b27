import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { buildGuideProfile } from "../core/guide";
import { GUIDE_TAB_ID, type Item, type Tab } from "../data/profiles";
import { GridView } from "./Board";
import { fakeHost } from "../shared/testHost";

vi.mock("../shell/bridge", () => ({
  invoke: vi.fn(),
  pluginCmd: (c: string, o: string) => `plugin:${c}|${o}`,
}));

const item = (id: string, fields: Partial<Item> = {}): Item => ({
  id,
  tabId: "t",
  type: "text",
  title: id,
  textContent: `text of ${id}`,
  x: 0,
  y: 0,
  w: 1,
  h: 1,
  ...fields,
});
const tab: Tab = { id: "t", name: "T" };

const cards = () => screen.getAllByTestId("widget-card");
const cell = (id: string) =>
  (document.querySelector(`[data-item-id="${id}"]`) as HTMLElement).parentElement as HTMLElement;

beforeEach(() => {
  vi.clearAllMocks();
  fakeHost({
    check_paths_exist: ({ paths }) =>
      Object.fromEntries((paths as string[]).map((p) => [p, false])),
    get_app_icon: () => {
      throw "Command get_app_icon not found";
    },
  });
});

describe("GridView", () => {
  afterEach(() => vi.useRealTimers());

  it("places every widget on its cells, in list order", () => {
    const items = [item("a", { x: 10, y: 0, w: 2, h: 1 }), item("b", { x: 1, y: 2, w: 3, h: 2 })];
    render(<GridView items={items} tab={tab} isEditMode={false} />);
    const grid = screen.getByTestId("board-grid");
    expect(grid).toHaveClass("static-grid", "layout");
    expect(grid).toHaveAttribute("data-cols", "12");
    expect(grid.style.width).toBe("1344px");
    expect(cards().map((c) => c.dataset.itemId)).toEqual(["a", "b"]);
    expect(cell("a").style.gridColumn).toBe("11 / span 2");
    expect(cell("b").style.gridRow).toBe("3 / span 2");
  });

  it("hands clicks and right-clicks to the board's handlers with the widget", () => {
    vi.useFakeTimers();
    const onItemAction = vi.fn();
    const onContextMenu = vi.fn();
    const items = [item("a"), item("b")];
    render(
      <GridView
        items={items}
        tab={tab}
        isEditMode={false}
        onItemAction={onItemAction}
        onContextMenu={onContextMenu}
      />,
    );
    fireEvent.click(cards()[1], { detail: 1, ctrlKey: true });
    act(() => void vi.advanceTimersByTime(250));
    expect(onItemAction).toHaveBeenCalledWith(items[1], expect.objectContaining({ ctrlKey: true }));
    fireEvent.contextMenu(cards()[0]);
    expect(onContextMenu).toHaveBeenCalledWith(expect.anything(), items[0]);
  });

  it("shows the cards with edit buttons in Edit Mode, on a grid with room to grow", async () => {
    const onItemAction = vi.fn();
    const onHoverWidget = vi.fn();
    const items = [item("a")];
    render(
      <GridView
        items={items}
        tab={tab}
        isEditMode
        onItemAction={onItemAction}
        onHoverWidget={onHoverWidget}
      />,
    );
    expect(await screen.findByTestId("board-grid")).toHaveAttribute("data-cols", "7");
    fireEvent.click(screen.getByTestId("edit-widget"));
    expect(onItemAction).toHaveBeenCalledExactlyOnceWith(items[0]);
    fireEvent.mouseEnter(cell("a"));
    fireEvent.mouseLeave(cell("a"));
    expect(onHoverWidget.mock.calls).toEqual([["a"], [null]]);
  });

  it("shows the guide's widgets with their texts, titles and icons", async () => {
    const guide = buildGuideProfile("en", "/data/lmx_icon.png");
    const guideTab = guide.tabs.find((t) => t.id === GUIDE_TAB_ID);
    const items = guide.items.filter((i) => i.tabId === GUIDE_TAB_ID);
    render(<GridView items={items} tab={guideTab} isEditMode={false} />);
    await act(async () => {});
    expect(cards()).toHaveLength(items.length);
    for (const widget of items) {
      const card = document.querySelector(`[data-item-id="${widget.id}"]`) as HTMLElement;
      expect(card).toHaveClass(`item-${widget.type}`);
      if (widget.type === "text") {
        expect(card.querySelector(".text-body")?.textContent).toBe(widget.textContent);
      } else if (widget.type === "image") {
        expect(
          (card.querySelector(".image-widget") as HTMLElement).style.backgroundImage,
        ).toContain(encodeURIComponent("/data/lmx_icon.png"));
      } else {
        expect(within(card).getByText(widget.title)).toHaveClass("item-title");
        expect(card.querySelector("svg")).not.toBeNull();
      }
    }
    // The guide's small grid sizes the start button's icon.
    const start = document.querySelector('[data-item-id="item_guide_start"]') as HTMLElement;
    expect(start.querySelector("svg")).toHaveAttribute("width", "22");
    // Its folder on a Windows drive does not exist here; its bare program name is never checked.
    expect(
      within(
        document.querySelector('[data-item-id="item_guide_folder"]') as HTMLElement,
      ).getByTestId("broken-link-badge"),
    ).toBeInTheDocument();
    expect(
      within(
        document.querySelector('[data-item-id="item_guide_notepad"]') as HTMLElement,
      ).queryByTestId("broken-link-badge"),
    ).toBeNull();
  });
});
