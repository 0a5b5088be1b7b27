// The widget actions as the root component wires them: clicks on cards and
// choices of the widget and background menus, against a fake host and store.
import { act, fireEvent, screen, waitFor } from "@testing-library/react";
import { expect, it, vi } from "vitest";
import type { FakeStore } from "../data/fakeStore";
import type { Item, ProfileData } from "../data/profiles";
import {
  boardItem,
  chooseFromMenu as choose,
  hostCalls,
  pageHost,
  settle,
  setUpPageTests,
  startApp,
} from "../shared/testHost";

vi.mock("../shell/bridge", () => ({
  invoke: vi.fn(),
  pluginCmd: (c: string, o: string) => `plugin:${c}|${o}`,
}));
vi.mock("../shell/menu", () => ({ popupMenu: vi.fn() }));

let store: FakeStore;

const tool = boardItem({
  id: "tool",
  type: "app",
  title: "Tool",
  targetPath: "/usr/bin/tool",
  closeAfterAction: true,
});

const data = (items: Item[]): ProfileData => ({
  profiles: [{ id: "p1", name: "Home", tabs: [], items: [] }],
  activeProfileId: "p1",
  commonTabs: [{ id: "general", name: "General" }],
  commonItems: items,
  isIdSanitized: true,
});

setUpPageTests(() =>
  pageHost({
    check_paths_exist: ({ paths }) => Object.fromEntries((paths as string[]).map((p) => [p, true])),
    is_directory: () => false,
    "plugin:opener|open_path": () => null,
    "plugin:opener|reveal_item_in_dir": () => null,
    "plugin:window|hide": () => null,
  }),
);

const cards = () => screen.queryAllByTestId("widget-card").map((c) => c.dataset.itemId);
const storedIds = () =>
  (store.data.get("profile_data") as ProfileData).commonItems.map((i) => i.id);

async function start(items: Item[]) {
  store = await startApp({ profile_data: data(items), settings: { language: "en" } });
  await settle();
}

const card = (id: string) => document.querySelector(`[data-item-id="${id}"]`) as Element;

it("opens a clicked program and hides the window afterwards", async () => {
  await start([tool]);
  fireEvent.click(card("tool"), { detail: 1 });
  await waitFor(() =>
    expect(hostCalls("plugin:opener|open_path")).toEqual([{ path: "/usr/bin/tool" }]),
  );
  await waitFor(() => expect(hostCalls("plugin:window|hide")).toHaveLength(1));
});

it("shows a selected program in its folder from the menu, keeping the window", async () => {
  await start([tool]);
  await choose(card("tool"), "Open Folder Location");
  expect(hostCalls("plugin:opener|reveal_item_in_dir")).toEqual([{ paths: ["/usr/bin/tool"] }]);
  await act(() => new Promise((r) => setTimeout(r, 200)));
  expect(hostCalls("plugin:window|hide")).toEqual([]);
});

/** Places the board's grid at (100, 50), 1000 x 800 pixels. */
function placeGrid() {
  const real = HTMLElement.prototype.getBoundingClientRect;
  vi.spyOn(HTMLElement.prototype, "getBoundingClientRect").mockImplementation(function (
    this: HTMLElement,
  ) {
    return this.classList.contains("grid-container")
      ? new DOMRect(100, 50, 1000, 800)
      : real.call(this);
  });
}

it("copies, pastes and deletes widgets as undo steps that are stored", async () => {
  placeGrid();
  await start([tool]);
  await choose(screen.getByTestId("board"), "Enter Edit Mode");
  await screen.findByTestId("edit-grid");
  await choose(card("tool"), "Copy Widget");
  // Cells are 112 pixels apart, 8 in from the left and 16 from the top.
  await choose(screen.getByTestId("board"), "Paste Widget", { clientX: 340, clientY: 190 });
  expect(cards()).toHaveLength(2);
  const pasted = cards()[1] as string;
  expect(pasted).toMatch(/^item_\d+_\w+$/);
  expect(storedIds()).toEqual(["tool", pasted]);
  const stored = (store.data.get("profile_data") as ProfileData).commonItems[1];
  expect(stored).toMatchObject({ x: 2, y: 1, w: 1, h: 1 });

  await choose(card("tool"), "Delete Widget");
  expect(cards()).toEqual([pasted]);
  expect(storedIds()).toEqual([pasted]);
  expect(screen.getByText("Deleted widget")).toBeInTheDocument();

  fireEvent.click(screen.getByTestId("undo"));
  await settle();
  expect(cards()).toEqual(["tool", pasted]);
  fireEvent.click(screen.getByTestId("undo"));
  await settle();
  expect(storedIds()).toEqual(["tool"]);
});

it("asks about a pasted picture's file before its widget goes", async () => {
  const picture: Item = {
    ...tool,
    id: "pic",
    type: "image",
    isPastedAsset: true,
    targetPath: "/data/pasted_images/LMX_Paste_1.png",
  };
  await start([picture]);
  await choose(screen.getByTestId("board"), "Enter Edit Mode");
  await screen.findByTestId("edit-grid");
  await choose(card("pic"), "Delete Widget");
  expect(await screen.findByText("Delete Pasted Image Widget")).toBeInTheDocument();
  expect(cards()).toEqual(["pic"]);
  expect(screen.queryByText("Deleted widget")).toBeNull();
});

it("alerts about a file copy the host cannot make, and loses nothing", async () => {
  const alert = vi.spyOn(window, "alert").mockImplementation(() => {});
  vi.spyOn(console, "error").mockImplementation(() => {});
  await start([tool]);
  await choose(card("tool"), "Copy File to Clipboard");
  expect(alert).toHaveBeenCalledWith(
    "Failed to copy to clipboard: Command copy_file_to_clipboard not found",
  );
  expect(cards()).toEqual(["tool"]);
});
