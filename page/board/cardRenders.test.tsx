// The board renders a card again only for a change of its own widget: a
// thousand cards cannot all render for a hover, a toast or one title edit.
import { act, render, screen } from "@testing-library/react";
import { beforeEach, describe, expect, it, vi } from "vitest";
import type { Item, Tab } from "../data/profiles";
import { GridView, type GridViewProps } from "./Board";
import { fakeHost, hostCalls } from "../shared/testHost";

vi.mock("../shell/bridge", () => ({
  invoke: vi.fn(),
  pluginCmd: (c: string, o: string) => `plugin:${c}|${o}`,
}));

const renders: string[] = [];
vi.mock("./renderers/WidgetBody", () => ({
  WidgetBody: ({ item }: { item: Item }) => {
    renders.push(item.id);
    return <span>{item.title}</span>;
  },
}));

const item = (id: string, fields: Partial<Item> = {}): Item => ({
  id,
  tabId: "t",
  type: "folder",
  title: id,
  targetPath: `/data/${id}`,
  x: 0,
  y: 0,
  w: 1,
  h: 1,
  ...fields,
});
const tab: Tab = { id: "t", name: "T" };

// What the root component passes: handlers rebuilt on each of its renders.
const props = (items: Item[], isEditMode: boolean): GridViewProps => ({
  items,
  tab,
  isEditMode,
  onItemAction: () => {},
  onUpdateItem: () => {},
  onContextMenu: () => {},
  onLayoutChange: () => {},
  onHoverWidget: () => {},
});

beforeEach(() => {
  renders.length = 0;
  vi.clearAllMocks();
  fakeHost({
    check_paths_exist: ({ paths }) =>
      Object.fromEntries((paths as string[]).map((p) => [p, p !== "/data/b"])),
  });
});

describe.each([
  ["View Mode", false],
  ["Edit Mode", true],
])("the board in %s", (_, isEditMode) => {
  it("renders only the card whose widget changed", async () => {
    const items = [item("a"), item("b"), item("c")];
    const { rerender } = render(<GridView {...props(items, isEditMode)} />);
    await screen.findAllByTestId("widget-card");
    await act(async () => {});
    // One question to the host for all the cards; the missing path marks its card.
    expect(hostCalls("check_paths_exist")).toEqual([{ paths: ["/data/a", "/data/b", "/data/c"] }]);
    expect(screen.getAllByTestId("broken-link-badge")).toHaveLength(1);
    renders.length = 0;

    // The root component renders again with new handlers: no card does.
    rerender(<GridView {...props(items, isEditMode)} />);
    expect(renders).toEqual([]);

    // One widget's title changes: only its card renders.
    const edited = [items[0], { ...items[1], title: "renamed" }, items[2]];
    rerender(<GridView {...props(edited, isEditMode)} />);
    expect(renders).toEqual(["b"]);
    expect(screen.getByText("renamed")).toBeInTheDocument();
  });
});

describe("a mode change", () => {
  it("renders each card once and asks the host nothing again", async () => {
    const items = [item("a"), item("b"), item("c")];
    const { rerender } = render(<GridView {...props(items, false)} />);
    await screen.findAllByTestId("widget-card");
    await act(async () => {});
    for (const isEditMode of [true, false]) {
      renders.length = 0;
      rerender(<GridView {...props(items, isEditMode)} />);
      await act(async () => {});
      expect(renders).toEqual(["a", "b", "c"]);
    }
    expect(hostCalls("check_paths_exist")).toHaveLength(1);
    expect(screen.getAllByTestId("broken-link-badge")).toHaveLength(1);
  });
});
