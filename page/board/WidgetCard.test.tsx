import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Item } from "../data/profiles";
import { fakeHost, hostCalls } from "../shared/testHost";
import { brokenLinkPath, WidgetCard, widgetAccessibleName } from "./WidgetCard";

vi.mock("../shell/bridge", () => ({
  invoke: vi.fn(),
  pluginCmd: (c: string, o: string) => `plugin:${c}|${o}`,
}));

const widget = (fields: Partial<Item> = {}): Item => ({
  id: "w1",
  tabId: "general",
  type: "url",
  title: "Site",
  targetPath: "https://example.org/",
  x: 0,
  y: 0,
  w: 1,
  h: 1,
  ...fields,
});

const existing = new Set(["/home/me/tool", "/home/me/music"]);

beforeEach(() => {
  vi.clearAllMocks();
  fakeHost({
    check_paths_exist: ({ paths }) =>
      Object.fromEntries((paths as string[]).map((p) => [p, existing.has(p)])),
    start_drag_out_monitor: () => null,
    "plugin:drag|start_drag": () => ({ result: "dropped" }),
    restore_drag_out_window: () => null,
  });
});

describe("clicks", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  const card = () => screen.getByTestId("widget-card");

  it("runs the action 250 ms after a single click, with its modifier keys", () => {
    const onAction = vi.fn();
    render(<WidgetCard item={widget()} isEditMode={false} onAction={onAction} />);
    fireEvent.click(card(), { detail: 1, shiftKey: true });
    act(() => void vi.advanceTimersByTime(249));
    expect(onAction).not.toHaveBeenCalled();
    act(() => void vi.advanceTimersByTime(1));
    expect(onAction).toHaveBeenCalledExactlyOnceWith({
      shiftKey: true,
      ctrlKey: false,
      altKey: false,
      metaKey: false,
    });
  });

  it("runs nothing for a double click, and twice for two separate clicks", () => {
    const onAction = vi.fn();
    render(<WidgetCard item={widget()} isEditMode={false} onAction={onAction} />);
    fireEvent.click(card(), { detail: 1 });
    act(() => void vi.advanceTimersByTime(100));
    fireEvent.click(card(), { detail: 2 });
    act(() => void vi.advanceTimersByTime(1000));
    expect(onAction).not.toHaveBeenCalled();

    fireEvent.click(card(), { detail: 1 });
    act(() => void vi.advanceTimersByTime(600));
    fireEvent.click(card(), { detail: 1 });
    act(() => void vi.advanceTimersByTime(250));
    expect(onAction).toHaveBeenCalledTimes(2);
  });

  it("still runs a pending click after the card went away", () => {
    const onAction = vi.fn();
    const { unmount } = render(
      <WidgetCard item={widget()} isEditMode={false} onAction={onAction} />,
    );
    fireEvent.click(card(), { detail: 1 });
    unmount();
    act(() => void vi.advanceTimersByTime(250));
    expect(onAction).toHaveBeenCalledTimes(1);
  });

  it("does nothing on a click in Edit Mode; its edit button calls the action bare", () => {
    const onAction = vi.fn();
    const onCardPointerDown = vi.fn();
    render(
      <div onPointerDown={onCardPointerDown}>
        <WidgetCard item={widget()} isEditMode onAction={onAction} />
      </div>,
    );
    fireEvent.click(card(), { detail: 1 });
    act(() => void vi.advanceTimersByTime(1000));
    expect(onAction).not.toHaveBeenCalled();
    expect(card()).not.toHaveClass("drag-out-enabled");

    // Pressing the button starts no move of the card.
    fireEvent.pointerDown(screen.getByTestId("edit-widget"));
    fireEvent.click(screen.getByTestId("edit-widget"));
    expect(onAction).toHaveBeenCalledExactlyOnceWith();
    expect(onCardPointerDown).not.toHaveBeenCalled();
  });

  it("hands a right-click to the widget menu and not to the board behind it", () => {
    const onContextMenu = vi.fn();
    const onBoardMenu = vi.fn();
    const item = widget();
    render(
      <div onContextMenu={onBoardMenu}>
        <WidgetCard
          item={item}
          isEditMode={false}
          onAction={vi.fn()}
          onContextMenu={onContextMenu}
        />
      </div>,
    );
    fireEvent.contextMenu(card());
    expect(onContextMenu).toHaveBeenCalledWith(
      expect.objectContaining({ type: "contextmenu" }),
      item,
    );
    expect(onBoardMenu).not.toHaveBeenCalled();
  });
});

describe("card element", () => {
  it("carries the widget's type, id and drag-out class in View Mode", () => {
    render(
      <WidgetCard
        item={widget({ type: "text", textContent: "hi" })}
        isEditMode={false}
        onAction={vi.fn()}
      />,
    );
    const card = screen.getByTestId("widget-card");
    expect(card).toHaveClass("bento-card", "item-text", "drag-out-enabled");
    expect(card).toHaveAttribute("data-item-id", "w1");
    expect(screen.queryByTestId("edit-widget")).toBeNull();
  });

  it("marks pasted pictures in Edit Mode only", () => {
    const item = widget({ type: "text", isPastedAsset: true });
    const { rerender, container } = render(
      <WidgetCard item={item} isEditMode={false} onAction={vi.fn()} />,
    );
    expect(container.querySelector(".pasted-asset-badge")).toBeNull();
    rerender(<WidgetCard item={item} isEditMode onAction={vi.fn()} />);
    expect(container.querySelector(".pasted-asset-badge")).toHaveAttribute(
      "title",
      "Clipboard Asset",
    );
  });
});

describe("broken links", () => {
  it.each<[string, Partial<Item>, string | null]>([
    ["a bare program name", { type: "app", targetPath: "notepad.exe" }, null],
    ["a quoted bare program name", { type: "app", targetPath: '"notepad.exe"' }, null],
    ["a web link", { type: "url", targetPath: "/home/me/gone" }, null],
    ["a text", { type: "text", targetPath: "/home/me/gone" }, null],
    ["an empty path", { type: "folder", targetPath: ' "" ' }, null],
    ["a program path", { type: "app", targetPath: ' "/home/me/tool" ' }, "/home/me/tool"],
    ["a folder named without a folder", { type: "folder", targetPath: "Tools" }, "Tools"],
    ["an audio file", { type: "audio", targetPath: "/home/me/music" }, "/home/me/music"],
    ["an image", { type: "image", targetPath: "/home/me/a.png" }, "/home/me/a.png"],
  ])("%s is checked as %s", (_, fields, path) => {
    expect(brokenLinkPath(widget(fields))).toBe(path);
  });

  const badge = () => screen.queryByTestId("broken-link-badge");

  it("marks a widget whose file is missing once the host answers", async () => {
    const item = widget({ type: "folder", targetPath: "/home/me/gone" });
    const { rerender } = render(<WidgetCard item={item} isEditMode={false} onAction={vi.fn()} />);
    expect(badge()).toBeNull();
    await act(async () => {});
    expect(badge()).toHaveClass("broken-link-badge", "view-mode");
    expect(badge()).toHaveAttribute(
      "title",
      "Broken Link: File or folder not found\n/home/me/gone",
    );
    expect(hostCalls("check_paths_exist")).toEqual([{ paths: ["/home/me/gone"] }]);

    // A new path clears the mark until its own answer arrives.
    rerender(
      <WidgetCard
        item={{ ...item, targetPath: "/home/me/tool" }}
        isEditMode={false}
        onAction={vi.fn()}
      />,
    );
    expect(badge()).toBeNull();
    await act(async () => {});
    expect(badge()).toBeNull();
    expect(hostCalls("check_paths_exist")).toHaveLength(2);

    // Other changes of the item do not check again.
    rerender(
      <WidgetCard
        item={{ ...item, targetPath: "/home/me/tool", title: "New" }}
        isEditMode={false}
        onAction={vi.fn()}
      />,
    );
    await act(async () => {});
    expect(hostCalls("check_paths_exist")).toHaveLength(2);
  });

  it("hides the audio play button of a missing clip", async () => {
    render(
      <WidgetCard
        item={widget({ type: "audio", targetPath: "/home/me/gone.mp3" })}
        isEditMode={false}
        onAction={vi.fn()}
      />,
    );
    await act(async () => {});
    expect(badge()).toBeInTheDocument();
    expect(screen.queryByRole("button", { name: "Preview Audio" })).toBeNull();
  });

  it.each<[string, () => void, boolean]>([
    ["fails", () => fakeHost({}), false],
    ["answers without the path", () => fakeHost({ check_paths_exist: () => ({}) }), true],
  ])("marks the widget when the check %s: %s", async (_, setUp, marked) => {
    setUp();
    render(
      <WidgetCard
        item={widget({ type: "image", targetPath: "/x.png" })}
        isEditMode={false}
        onAction={vi.fn()}
      />,
    );
    await act(async () => {});
    expect(badge() !== null).toBe(marked);
  });
});

describe("drag-out", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  const card = () => screen.getByTestId("widget-card");
  const fileWidget = widget({ type: "folder", title: "Music", targetPath: "/home/me/music" });

  const pressAndMove = (dx: number, dy: number) => {
    fireEvent.pointerDown(card(), { button: 0, clientX: 100, clientY: 100 });
    fireEvent.pointerMove(window, { clientX: 100 + dx, clientY: 100 + dy });
  };

  it("starts a file drag once the pointer has moved 15 pixels from the press, not 14", async () => {
    render(<WidgetCard item={fileWidget} isEditMode={false} onAction={vi.fn()} />);
    pressAndMove(14, 0);
    pressAndMove(0, -14);
    await act(async () => {});
    expect(hostCalls("plugin:drag|start_drag")).toHaveLength(0);
    pressAndMove(9, 12);
    await act(async () => {});
    expect(hostCalls("plugin:drag|start_drag")).toEqual([
      { item: ["/home/me/music"], image: "", options: { mode: "copy" } },
    ]);
    // One drag per press: further moves start nothing more.
    fireEvent.pointerMove(window, { clientX: 300, clientY: 300 });
    await act(async () => {});
    expect(hostCalls("plugin:drag|start_drag")).toHaveLength(1);
  });

  it("a release before 15 pixels starts nothing; edit mode never drags", async () => {
    const { rerender } = render(
      <WidgetCard item={fileWidget} isEditMode={false} onAction={vi.fn()} />,
    );
    fireEvent.pointerDown(card(), { button: 0, clientX: 100, clientY: 100 });
    fireEvent.pointerUp(window);
    fireEvent.pointerMove(window, { clientX: 200, clientY: 100 });
    rerender(<WidgetCard item={fileWidget} isEditMode onAction={vi.fn()} />);
    pressAndMove(50, 0);
    await act(async () => {});
    expect(hostCalls("plugin:drag|start_drag")).toHaveLength(0);
    expect(card().getAttribute("draggable")).toBeNull();
  });

  it("swallows the click of a file drag and a click pending from before it", async () => {
    const onAction = vi.fn();
    render(<WidgetCard item={fileWidget} isEditMode={false} onAction={onAction} />);
    fireEvent.click(card(), { detail: 1 });
    pressAndMove(20, 0);
    fireEvent.click(card(), { detail: 1 });
    await act(async () => void vi.advanceTimersByTime(1000));
    expect(onAction).not.toHaveBeenCalled();
    // Once the drag is over, clicks act again.
    fireEvent.click(card(), { detail: 1 });
    act(() => void vi.advanceTimersByTime(250));
    expect(onAction).toHaveBeenCalledTimes(1);
  });

  it("drags page data as text and suppresses the click that follows", () => {
    const onAction = vi.fn();
    render(
      <WidgetCard
        item={widget({ type: "color", title: "Brand", colorValue: "#FF000080" })}
        isEditMode={false}
        onAction={onAction}
      />,
    );
    expect(card().getAttribute("draggable")).toBe("true");
    const dataTransfer = { setData: vi.fn(), setDragImage: vi.fn(), effectAllowed: "" };
    fireEvent.dragStart(card(), { dataTransfer });
    expect(dataTransfer.setData).toHaveBeenCalledWith("text/plain", "#FF000080");
    expect(dataTransfer.effectAllowed).toBe("copy");
    expect(dataTransfer.setDragImage).toHaveBeenCalledWith(expect.any(HTMLElement), 20, 20);
    fireEvent.dragEnd(card());
    fireEvent.click(card(), { detail: 1 });
    act(() => void vi.advanceTimersByTime(250));
    expect(onAction).not.toHaveBeenCalled();
    act(() => void vi.advanceTimersByTime(200));
    fireEvent.click(card(), { detail: 1 });
    act(() => void vi.advanceTimersByTime(250));
    expect(onAction).toHaveBeenCalledTimes(1);
  });
});

describe("keyboard", () => {
  it("is a named button in View Mode that acts on Enter and Space at once", () => {
    const onAction = vi.fn();
    const onContextMenu = vi.fn();
    const item = widget({ title: "Docs" });
    const { rerender } = render(
      <WidgetCard
        item={item}
        isEditMode={false}
        onAction={onAction}
        onContextMenu={onContextMenu}
      />,
    );
    const card = screen.getByRole("button", { name: "Docs (URL (Website))" });
    expect(card.tabIndex).toBe(0);
    fireEvent.keyDown(card, { key: "Enter", ctrlKey: true });
    fireEvent.keyDown(card, { key: " " });
    fireEvent.keyDown(card, { key: "Enter", repeat: true });
    fireEvent.keyDown(card, { key: "a" });
    expect(onAction).toHaveBeenCalledTimes(2);
    expect(onAction).toHaveBeenNthCalledWith(1, {
      shiftKey: false,
      ctrlKey: true,
      altKey: false,
      metaKey: false,
    });
    // The menu key (Shift+F10) reaches the card as a context menu event.
    fireEvent.contextMenu(card);
    expect(onContextMenu).toHaveBeenCalledWith(expect.anything(), item);

    // In Edit Mode the card is a group; its edit button takes the keys.
    rerender(<WidgetCard item={item} isEditMode onAction={onAction} />);
    const group = screen.getByRole("group", { name: "Docs (URL (Website))" });
    expect(group).not.toHaveAttribute("tabindex");
    fireEvent.keyDown(group, { key: "Enter" });
    expect(onAction).toHaveBeenCalledTimes(2);
  });

  it.each([
    [{ type: "app" as const, title: " Editor " }, "Editor (Application/File)"],
    [{ type: "color" as const, title: "" }, "Color Palette"],
  ])("names %o as %s", (fields, name) => {
    expect(widgetAccessibleName(fields)).toBe(name);
  });
});
