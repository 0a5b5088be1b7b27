// The import as the root component wires it: pastes from the keyboard and the
// background menu, files dropped on the window, and the deletion of pasted
// pictures, against a fake host and store.
import { act, fireEvent, screen, waitFor } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import type { FakeStore } from "../data/fakeStore";
import type { Item, ProfileData } from "../data/profiles";
import {
  chooseFromMenu as choose,
  emitHostEvent,
  hostCalls,
  type HostHandler,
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
// Each test starts the whole page; a loaded machine needs more than the default.
vi.setConfig({ testTimeout: 20000 });

let store: FakeStore;

const PICTURE = "/cfg/pasted_images/LMX_Paste_1.png";
const picture = (id: string, x = 0): Item => ({
  id,
  tabId: "general",
  type: "image",
  title: "Shot",
  targetPath: PICTURE,
  isPastedAsset: true,
  x,
  y: 0,
  w: 1,
  h: 1,
});

const data = (items: Item[], otherProfileItems: Item[] = []): ProfileData => ({
  profiles: [
    { id: "p1", name: "Home", tabs: [], items: [] },
    { id: "p2", name: "Work", tabs: [], items: otherProfileItems },
  ],
  activeProfileId: "p1",
  commonTabs: [{ id: "general", name: "General" }],
  commonItems: items,
  isIdSanitized: true,
});

function host(handlers: Record<string, HostHandler> = {}) {
  pageHost({
    check_paths_exist: () => ({}),
    is_directory: () => false,
    delete_file_permanently: () => null,
    trash_file: () => null,
    ...handlers,
  });
}

setUpPageTests(host);

const storedItems = () => (store.data.get("profile_data") as ProfileData).commonItems;
const paste = async () => {
  fireEvent.keyDown(window, { key: "v", code: "KeyV", ctrlKey: true });
  await settle();
};
const dialogTitle = () => document.querySelector(".dialog-header h3")?.textContent ?? null;

async function start(items: Item[] = [], otherProfileItems: Item[] = []) {
  store = await startApp({
    profile_data: data(items, otherProfileItems),
    settings: { language: "en" },
  });
  await settle();
}

const NOTHING = "Nothing to paste: the clipboard holds no files, picture or text";

it.each<[string, unknown, string | null]>([
  [
    "files open the batch import",
    { content_type: "files", files: ["/a.txt"], text: null },
    "Batch Import Widgets (1 Files Dropped)",
  ],
  [
    "text opens the text paste",
    { content_type: "text", files: null, text: "note" },
    "Paste Clipboard Text",
  ],
  [
    "blank text opens nothing, and says so",
    { content_type: "text", files: null, text: " \n" },
    null,
  ],
  [
    "an empty clipboard opens nothing, and says so",
    { content_type: "empty", files: null, text: null },
    null,
  ],
])("a paste of %s", async (_, clipboard, title) => {
  host({ inspect_clipboard: () => clipboard });
  await start();
  await paste();
  if (title === null) {
    await waitFor(() => expect(screen.getByText(NOTHING)).toBeInTheDocument());
    expect(dialogTitle()).toBeNull();
  } else {
    await waitFor(() => expect(dialogTitle()).toBe(title));
  }
});

it("saves a pasted picture and adds its widget from the background menu's cell", async () => {
  host({
    inspect_clipboard: () => ({ content_type: "image", files: null, text: null }),
    save_clipboard_image: () => PICTURE,
  });
  await start();
  await choose(screen.getByTestId("board"), "Import from Clipboard...");
  await screen.findByAltText("Clipboard Preview");
  expect(hostCalls("save_clipboard_image")).toHaveLength(1);
  // Keys wait while the dialog is open: a second paste saves nothing more.
  await paste();
  expect(hostCalls("inspect_clipboard")).toHaveLength(1);
  fireEvent.click(screen.getByRole("button", { name: /Add Widget/ }));
  await settle();
  expect(storedItems()).toEqual([
    expect.objectContaining({ type: "image", targetPath: PICTURE, isPastedAsset: true }),
  ]);
  expect(screen.getByText("Added image widget")).toBeInTheDocument();
  expect(document.querySelector(".app-container")).toHaveClass("edit-mode");
});

it("says so when the picture is gone before it is saved, and logs host failures", async () => {
  const error = vi.spyOn(console, "error").mockImplementation(() => {});
  host({
    inspect_clipboard: () => ({ content_type: "image", files: null, text: null }),
    save_clipboard_image: () => null,
  });
  await start();
  await paste();
  await waitFor(() =>
    expect(
      screen.getByText("Nothing was pasted: the picture is no longer on the clipboard"),
    ).toBeInTheDocument(),
  );
  expect(dialogTitle()).toBeNull();
  host({ inspect_clipboard: () => Promise.reject("no display") });
  await paste();
  await settle();
  expect(error).toHaveBeenCalledWith("Failed to paste from clipboard:", "no display");
  expect(dialogTitle()).toBeNull();
});

// What the host refuses, it says why, and the user is told.
it.each([
  [
    "text too large",
    "inspect_clipboard",
    "The text on the clipboard is too large to paste (100.0 MB; at most 4.0 MB)",
  ],
  [
    "a picture too large",
    "save_clipboard_image",
    "The picture on the clipboard is too large to paste (20000 × 20000 pixels; at most 32767 pixels a side and 134 million pixels in all)",
  ],
])("tells why a paste of %s is refused", async (_, refusing, why) => {
  vi.spyOn(console, "error").mockImplementation(() => {});
  host({
    inspect_clipboard: () => ({ content_type: "image", files: null, text: null }),
    [refusing]: () => Promise.reject(why),
  });
  await start();
  await paste();
  await waitFor(() => expect(screen.getByText(why)).toBeInTheDocument());
  expect(dialogTitle()).toBeNull();
});

// A list far longer than a board can hold is refused at once, with the
// reason; one at the limit opens the batch import.
it.each([
  ["pasted", 100_000, null],
  ["dropped", 100_000, null],
  ["pasted", 1000, "Batch Import Widgets (1000 Files Dropped)"],
  ["dropped", 1001, null],
] as const)("a list of %s files, %i of them", async (how, count, title) => {
  const files = Array.from({ length: count }, (_, i) => `/d/f${i}.txt`);
  host({ inspect_clipboard: () => ({ content_type: "files", files, text: null }) });
  await start();
  if (how === "pasted") {
    await paste();
  } else {
    act(() => emitHostEvent("drag-drop", { paths: files }));
  }
  if (title) {
    await waitFor(() => expect(dialogTitle()).toBe(title));
    expect(screen.getAllByTestId("batch-file").length).toBeLessThan(20);
  } else {
    await waitFor(() =>
      expect(
        screen.getByText(`Too many files to import (${count}). At most 1000 can be added at once.`),
      ).toBeInTheDocument(),
    );
    expect(dialogTitle()).toBeNull();
  }
});

// A long picture paste shows how far it has come, from the host's reports.
it("shows the progress of a picture paste while it lasts", async () => {
  let finish: (path: string) => void = () => {};
  host({
    inspect_clipboard: () => ({ content_type: "image", files: null, text: null }),
    save_clipboard_image: () => new Promise<string>((resolve) => (finish = resolve)),
  });
  await start();
  await paste();
  act(() => emitHostEvent("clipboard-paste-progress", { received: 40, total: 100, saving: false }));
  expect(screen.getByText("Receiving the picture\u2026 40%")).toBeInTheDocument();
  act(() => emitHostEvent("clipboard-paste-progress", { received: 100, total: 100, saving: true }));
  expect(screen.getByText("Saving the picture\u2026")).toBeInTheDocument();
  // Still shown after a notice's own time, while the host says nothing new.
  await act(() => new Promise((resolve) => setTimeout(resolve, 1600)));
  expect(screen.getByText("Saving the picture\u2026")).toBeInTheDocument();
  finish(PICTURE);
  await screen.findByAltText("Clipboard Preview");
  // Reports after the paste ended show nothing.
  act(() => emitHostEvent("clipboard-paste-progress", { received: 5, total: 0, saving: false }));
  expect(screen.queryByText(/Receiving the picture/)).toBeNull();
});

// The guide is never stored: a paste there, or a picture whose save ends
// once the guide is shown, makes no widget, leaves no file and says why.
it("makes nothing in the guide and leaves no file behind", async () => {
  const why = "Nothing was pasted: the guide keeps no widgets. Return to your board to paste.";
  let finish: (path: string) => void = () => {};
  host({
    inspect_clipboard: () => ({ content_type: "image", files: null, text: null }),
    save_clipboard_image: () => new Promise<string>((resolve) => (finish = resolve)),
  });
  await start([picture("kept")]);
  await paste();
  act(() => {
    window.dispatchEvent(new Event("open-guide"));
  });
  await settle();
  finish(PICTURE);
  await waitFor(() => expect(screen.getByText(why)).toBeInTheDocument());
  expect(hostCalls("delete_file_permanently")).toEqual([{ path: PICTURE }]);
  expect(dialogTitle()).toBeNull();

  await paste();
  act(() => emitHostEvent("drag-drop", { paths: ["/d/a.png"] }));
  await settle();
  expect(hostCalls("inspect_clipboard")).toHaveLength(1);
  expect(dialogTitle()).toBeNull();
  expect(storedItems()).toEqual([picture("kept")]);
});

it("ignores pastes on the settings page", async () => {
  host({ inspect_clipboard: () => ({ content_type: "text", files: null, text: "x" }) });
  await start();
  await choose(screen.getByTestId("board"), "Settings...");
  await paste();
  expect(hostCalls("inspect_clipboard")).toEqual([]);
});

it("opens the batch import for files dropped on the board, from the cell under the drop", async () => {
  await start();
  const grid = document.querySelector(".main-content .layout") as HTMLElement;
  vi.spyOn(grid, "getBoundingClientRect").mockReturnValue(new DOMRect(100, 50, 700, 600));
  act(() =>
    emitHostEvent("drag-drop", { paths: ["/d/a.png", "/d/b.txt"], position: { x: 220, y: 178 } }),
  );
  await waitFor(() => expect(dialogTitle()).toBe("Batch Import Widgets (2 Files Dropped)"));
  expect(screen.getByLabelText("Start column")).toHaveValue(1);
  expect(screen.getByLabelText("Start row")).toHaveValue(1);
  // A second drop while the batch import is open is ignored.
  act(() => emitHostEvent("drag-drop", { paths: ["/d/c.png"], position: { x: 0, y: 0 } }));
  fireEvent.click(screen.getByRole("button", { name: "Add 2 Widgets" }));
  await waitFor(() => expect(storedItems()).toHaveLength(2));
  expect(screen.getByText("Added 2 widgets")).toBeInTheDocument();
});

it("shows the banner while something is dragged over the board, and opens dropped links", async () => {
  const log = vi.spyOn(console, "log").mockImplementation(() => {});
  await start();
  const drag = (type: string, data: Record<string, string> = {}) => {
    const event = new Event(type, { bubbles: true, cancelable: true });
    Object.assign(event, {
      clientX: 10,
      clientY: 10,
      dataTransfer: {
        types: Object.keys(data),
        files: [],
        getData: (t: string) => data[t] ?? "",
        dropEffect: "none",
      },
    });
    act(() => {
      window.dispatchEvent(event);
    });
    return event;
  };
  drag("dragenter");
  expect(screen.getByTestId("drag-banner")).toHaveTextContent(
    "Drop files or links to add as widgets",
  );
  expect(screen.getByTestId("main-content")).toHaveClass("drag-active");
  drag("dragleave");
  expect(screen.queryByTestId("drag-banner")).toBeNull();

  // What the web view shows of a file manager's drag is left to the host.
  drag("dragenter");
  const files = drag("drop", { "text/uri-list": "", "text/html": "<a>file:///x</a>" });
  expect(files.defaultPrevented).toBe(true);
  expect(log).toHaveBeenCalledWith("[LMX DragDrop] OS Native Files detected:", 0);
  expect(screen.queryByTestId("drag-banner")).toBeNull();
  await settle();
  expect(dialogTitle()).toBeNull();

  drag("drop", {
    "text/uri-list": "https://example.org/\r\n",
    "text/html": '<a href="https://example.org/">Example</a>',
  });
  await waitFor(() => expect(dialogTitle()).toBe("Import Dropped Text"));
  expect(screen.getByDisplayValue("Example")).toBeInTheDocument();
  // Files dropped while the text paste is open still open the batch import.
  act(() => emitHostEvent("drag-drop", { paths: ["/d/a.png"] }));
  await screen.findByText("Batch Import Widgets (1 Files Dropped)");
});

it("asks before a pasted picture's widget goes, and trashes its file only when told", async () => {
  await start([
    picture("a"),
    { ...picture("keep", 1), type: "text", targetPath: "", isPastedAsset: false },
  ]);
  await choose(screen.getByTestId("board"), "Enter Edit Mode");
  await choose(document.querySelector('[data-item-id="a"]') as Element, "Delete Widget");
  await screen.findByText("Delete Pasted Image Widget");
  expect(storedItems()).toHaveLength(2);
  fireEvent.keyDown(window, { key: "Escape", code: "Escape" });
  await settle();
  expect(dialogTitle()).toBeNull();
  expect(document.querySelector(".app-container")).toHaveClass("edit-mode");

  await choose(document.querySelector('[data-item-id="a"]') as Element, "Delete Widget");
  fireEvent.click(await screen.findByRole("button", { name: "Delete Widget Only" }));
  await settle();
  expect(storedItems().map((i) => i.id)).toEqual(["keep"]);
  expect(hostCalls("trash_file")).toEqual([]);
  expect(screen.getByText("Deleted widget")).toBeInTheDocument();

  fireEvent.click(screen.getByTestId("undo"));
  await settle();
  expect(storedItems().map((i) => i.id)).toEqual(["a", "keep"]);
});

it("asks from the item editor too, and closes the editor with the question", async () => {
  await start([picture("a")]);
  await choose(document.querySelector('[data-item-id="a"]') as Element, "Edit Item");
  fireEvent.click(await screen.findByTestId("item-delete"));
  fireEvent.click(await screen.findByRole("button", { name: "Move File to Trash & Delete" }));
  await waitFor(() => expect(storedItems()).toEqual([]));
  expect(hostCalls("trash_file")).toEqual([{ path: PICTURE }]);
  expect(dialogTitle()).toBeNull();
  expect(screen.queryByTestId("item-delete")).toBeNull();
});

it("keeps the widget when its file cannot go to the trash, until the user chooses", async () => {
  await start([
    picture("a"),
    { ...picture("keep", 1), type: "text", targetPath: "", isPastedAsset: false },
  ]);
  await choose(screen.getByTestId("board"), "Enter Edit Mode");
  host({ trash_file: () => Promise.reject("Invalid cross-device link") });
  const askToTrash = async () => {
    await choose(document.querySelector('[data-item-id="a"]') as Element, "Delete Widget");
    fireEvent.click(await screen.findByRole("button", { name: "Move File to Trash & Delete" }));
    expect(await screen.findByRole("alert")).toHaveTextContent(
      "The image file could not be moved to the Trash: Invalid cross-device link.",
    );
  };

  // Kept: nothing changes and nothing says "Deleted".
  await askToTrash();
  expect(storedItems().map((i) => i.id)).toEqual(["a", "keep"]);
  fireEvent.click(screen.getByRole("button", { name: "Keep Widget" }));
  await settle();
  expect(dialogTitle()).toBeNull();
  expect(storedItems().map((i) => i.id)).toEqual(["a", "keep"]);
  expect(screen.queryByText("Deleted widget")).toBeNull();
  expect(hostCalls("delete_file_permanently")).toEqual([]);

  // Deleted for good, but that fails too: told, kept.
  host({
    trash_file: () => Promise.reject("Invalid cross-device link"),
    delete_file_permanently: () => Promise.reject("Read-only file system"),
  });
  await askToTrash();
  fireEvent.click(screen.getByRole("button", { name: "Delete for Good" }));
  expect(
    await screen.findByText(/could not be deleted: Read-only file system/),
  ).toBeInTheDocument();
  expect(screen.queryByRole("button", { name: "Delete for Good" })).toBeNull();
  expect(storedItems().map((i) => i.id)).toEqual(["a", "keep"]);
  fireEvent.keyDown(window, { key: "Escape", code: "Escape" });
  await settle();
  expect(dialogTitle()).toBeNull();

  // Deleted for good: the file and then the widget go.
  host({ trash_file: () => Promise.reject("Invalid cross-device link") });
  await askToTrash();
  fireEvent.click(screen.getByRole("button", { name: "Delete for Good" }));
  await waitFor(() => expect(storedItems().map((i) => i.id)).toEqual(["keep"]));
  // The failed attempt above, then this one.
  expect(hostCalls("delete_file_permanently")).toEqual([{ path: PICTURE }, { path: PICTURE }]);
  expect(screen.getByText("Deleted widget")).toBeInTheDocument();
  expect(dialogTitle()).toBeNull();
});

it("keeps a pasted picture's file that a widget of another profile still shows", async () => {
  await start([picture("a")], [picture("copy")]);
  await choose(screen.getByTestId("board"), "Enter Edit Mode");
  await choose(document.querySelector('[data-item-id="a"]') as Element, "Delete Widget");
  const trash = await screen.findByRole("button", { name: "Move File to Trash & Delete" });
  expect(trash).toBeDisabled();
  fireEvent.click(screen.getByRole("button", { name: "Delete Widget Only" }));
  await settle();
  expect(storedItems()).toEqual([]);
  expect(hostCalls("trash_file")).toEqual([]);
});

// A pasted picture's file goes once nothing can bring its widget back: not the
// board of any profile, not undo or redo, not the widget clipboard. A file the
// user kept, or one a backup written since may show, stays. The picture is
// pasted on a tab of the first profile.
describe("the file of a pasted picture whose widget cannot come back", () => {
  const other: Item = { ...picture("other", 1), tabId: "mine", type: "text", targetPath: "" };
  const stored = () => store.data.get("profile_data") as ProfileData;
  const pastedId = () => stored().profiles[0].items.find((i) => i.targetPath === PICTURE)?.id;
  // The edit grid comes a moment after Edit Mode.
  const widget = (id: string | undefined) =>
    waitFor(() => {
      const found = document.querySelector(`[data-item-id="${id}"]`);
      if (!found) throw new Error(`no widget ${id}`);
      return found;
    });
  const click = async (testId: string) => {
    fireEvent.click(screen.getByTestId(testId));
    await settle();
  };
  const steps = {
    undo: () => click("undo"),
    redo: () => click("redo"),
    "new edit": async () => choose(await widget("other"), "Delete Widget"),
    "other profile": () => choose(screen.getByTestId("board"), "   Work (Ctrl+Shift+2)"),
    "leave Edit Mode": () => choose(screen.getByTestId("board"), "Exit Edit Mode"),
    "window hidden": async () => {
      act(() => emitHostEvent("window-hidden"));
      await settle();
    },
    "copy it": async () => choose(await widget(pastedId()), "Copy Widget"),
    "copy another": async () => choose(await widget("other"), "Copy Widget"),
    "cut it": async () => choose(await widget(pastedId()), "Cut Widget"),
    "Delete Widget Only": async () => {
      await choose(await widget(pastedId()), "Delete Widget");
      fireEvent.click(await screen.findByRole("button", { name: "Delete Widget Only" }));
      await settle();
    },
    "backup written": async () => {
      act(() => {
        window.dispatchEvent(new Event("backup-export"));
      });
      await settle();
    },
  };
  type Step = keyof typeof steps;

  it.each<[string, Step[], boolean]>([
    ["undo alone", ["undo"], false],
    ["undo, then a new edit", ["undo", "new edit"], true],
    ["undo, redo, then a new edit", ["undo", "redo", "new edit"], false],
    ["undo, then another profile", ["undo", "other profile"], true],
    ["another profile while the widget stays", ["other profile"], false],
    ["undo, then leaving Edit Mode", ["undo", "leave Edit Mode"], true],
    ["undo, then the window hidden", ["undo", "window hidden"], true],
    ["copied, undone, then a new edit", ["copy it", "undo", "new edit"], false],
    [
      "copied, undone, another copied, a new edit",
      ["copy it", "undo", "copy another", "new edit"],
      true,
    ],
    ["cut, then leaving Edit Mode", ["cut it", "leave Edit Mode"], false],
    [
      "Delete Widget Only, then leaving Edit Mode",
      ["Delete Widget Only", "leave Edit Mode"],
      false,
    ],
    ["a backup written, then undo and a new edit", ["backup written", "undo", "new edit"], false],
  ])("%s", async (_, path, removed) => {
    host({
      inspect_clipboard: () => ({ content_type: "image", files: null, text: null }),
      save_clipboard_image: () => PICTURE,
      "plugin:dialog|save": () => null,
    });
    const board = data([]);
    board.profiles[0] = {
      ...board.profiles[0],
      tabs: [{ id: "mine", name: "Mine" }],
      items: [other],
    };
    store = await startApp({ profile_data: board, settings: { language: "en" } });
    fireEvent.click(await screen.findByRole("tab", { name: "Mine" }));
    await paste();
    fireEvent.click(await screen.findByRole("button", { name: /Add Widget/ }));
    await settle();
    expect(pastedId()).toBeDefined();
    for (const step of path) await steps[step]();
    expect(hostCalls("delete_file_permanently")).toEqual(removed ? [{ path: PICTURE }] : []);
  });
});
