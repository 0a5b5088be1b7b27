import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Item } from "../data/profiles";
import {
  createDragGhost,
  createDragOutFlag,
  dragDescriptor,
  passedDragThreshold,
  startNativeDragOut,
  subscribeDragOut,
} from "./dragOut";
import { answerFrom, hostCalls } from "../shared/testHost";

vi.mock("../shell/bridge", () => ({
  invoke: vi.fn(),
  pluginCmd: (c: string, o: string) => `plugin:${c}|${o}`,
}));

const item = (fields: Partial<Item>): Item => ({
  id: "w",
  tabId: "general",
  type: "url",
  title: "",
  x: 0,
  y: 0,
  w: 1,
  h: 1,
  ...fields,
});

describe("dragDescriptor", () => {
  it.each<[string, Partial<Item>, Record<string, unknown>]>([
    [
      "a web link drags its address as text",
      { type: "url", title: "Docs", targetPath: "https://example.org/docs" },
      {
        type: "url",
        label: "Docs",
        badge: "URL (Not a file)",
        textContent: "https://example.org/docs",
        isNativeFile: false,
      },
    ],
    [
      "a web link to a local path drags the file",
      { type: "url", title: "Report", targetPath: "/home/me/report.pdf" },
      {
        type: "file",
        label: "Report",
        badge: "File",
        filePath: "/home/me/report.pdf",
        isNativeFile: true,
      },
    ],
    [
      "a data address is not a local file",
      { type: "url", targetPath: "data:text/plain,hi" },
      { type: "url", label: "Web Link", textContent: "data:text/plain,hi", isNativeFile: false },
    ],
    [
      "a colour drags its value with alpha",
      { type: "color", title: "Brand", colorValue: "#FF000080" },
      {
        type: "text",
        label: "Brand",
        badge: "Text (Not a file)",
        textContent: "#FF000080",
        isNativeFile: false,
      },
    ],
    [
      "a colour without a title",
      { type: "color", colorValue: "#00FF00" },
      { type: "text", label: "Color", textContent: "#00FF00" },
    ],
    [
      "a text snippet drags its text",
      { type: "text", title: "Sig", textContent: "Best,\nMe" },
      { type: "text", label: "Sig", textContent: "Best,\nMe", isNativeFile: false },
    ],
    [
      "an empty text falls back to the title",
      { type: "text", title: "Only title", textContent: "" },
      { type: "text", label: "Only title", textContent: "Only title" },
    ],
    [
      "an untitled, empty snippet",
      { type: "text", title: "" },
      { type: "text", label: "Text Snippet", textContent: "" },
    ],
    [
      "an action with an empty title",
      { type: "action", title: "" },
      {
        type: "text",
        label: "Snippet",
        badge: "Text (Not a file)",
        textContent: "",
        isNativeFile: false,
      },
    ],
    [
      "a folder, an image and audio keep their kinds",
      { type: "folder", targetPath: "/home/me" },
      {
        type: "folder",
        label: "Folder",
        badge: "Folder",
        filePath: "/home/me",
        isNativeFile: true,
      },
    ],
    [
      "an image",
      { type: "image", title: "Cat", targetPath: "/p/cat.png" },
      { type: "image", label: "Cat", badge: "Image", filePath: "/p/cat.png" },
    ],
    [
      "audio",
      { type: "audio", targetPath: "/p/a.ogg" },
      { type: "audio", label: "Audio", badge: "Audio", filePath: "/p/a.ogg" },
    ],
    [
      "a program is a file",
      { type: "app", targetPath: "/usr/bin/gedit" },
      {
        type: "file",
        label: "File",
        badge: "File",
        filePath: "/usr/bin/gedit",
        isNativeFile: true,
      },
    ],
    [
      "a program without a path is a snippet of its title",
      { type: "app", title: "Tool", targetPath: "" },
      { type: "text", label: "Tool", textContent: "Tool", isNativeFile: false },
    ],
  ])("%s", (_what, fields, expected) => {
    expect(dragDescriptor(item(fields))).toMatchObject(expected);
  });
});

describe("the drag threshold", () => {
  it.each([
    [14, 0, false],
    [0, -14, false],
    [9, 10, false], // 13.45 px
    [15, 0, true],
    [-9, 12, true], // exactly 15 px
    [11, 11, true], // 15.56 px
  ])("a move of (%i, %i) starts a drag: %s", (dx, dy, starts) => {
    expect(passedDragThreshold(dx, dy)).toBe(starts);
  });
});

describe("the drag-out flag", () => {
  it("tells a new listener at once and every listener of each change, once", () => {
    const flag = createDragOutFlag();
    const seen: boolean[] = [];
    const stop = flag.subscribe((v) => seen.push(v));
    flag.set(true);
    flag.set(true);
    flag.set(false);
    stop();
    flag.set(true);
    expect(seen).toEqual([false, true, false]);
  });
});

describe("createDragGhost", () => {
  it("adds a ghost with the badge and label to the document", () => {
    const ghost = createDragGhost(
      dragDescriptor(item({ type: "folder", title: "Music", targetPath: "/m" })),
    );
    expect(ghost.isConnected).toBe(true);
    expect(ghost.className).toBe("drag-out-ghost");
    expect(ghost.textContent).toBe("FolderMusic");
    ghost.remove();
  });
});

describe("startNativeDragOut", () => {
  let flags: boolean[];
  let stop: () => void;
  beforeEach(() => {
    vi.clearAllMocks();
    flags = [];
    stop = subscribeDragOut((v) => flags.push(v));
    vi.spyOn(console, "warn").mockImplementation(() => undefined);
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    vi.spyOn(console, "info").mockImplementation(() => undefined);
  });
  afterEach(() => stop());

  it("watches, drags and restores, with the flag set meanwhile", async () => {
    const order: string[] = [];
    answerFrom({
      start_drag_out_monitor: () => void order.push("monitor"),
      "plugin:drag|start_drag": () => (order.push("drag"), { result: "dropped" }),
      restore_drag_out_window: () => void order.push("restore"),
    });
    await expect(startNativeDragOut("/home/me/a.txt")).resolves.toBe(true);
    expect(order).toEqual(["monitor", "drag", "restore"]);
    expect(hostCalls("plugin:drag|start_drag")).toEqual([
      { item: ["/home/me/a.txt"], image: "", options: { mode: "copy" } },
    ]);
    expect(flags).toEqual([false, true, false]);
  });

  it("drags without the monitor, and shows and focuses the window when the restore fails", async () => {
    answerFrom({
      "plugin:drag|start_drag": () => ({ result: "cancelled" }),
      "plugin:window|show": () => null,
      "plugin:window|set_focus": () => null,
    });
    await expect(startNativeDragOut("/a")).resolves.toBe(true);
    expect(hostCalls("plugin:window|show")).toHaveLength(1);
    expect(hostCalls("plugin:window|set_focus")).toHaveLength(1);
    expect(flags).toEqual([false, true, false]);
  });

  it("answers false and restores the window when the drag cannot start", async () => {
    answerFrom({
      start_drag_out_monitor: () => null,
      "plugin:drag|start_drag": () => {
        throw "Cannot drag /gone: the file or folder does not exist";
      },
      restore_drag_out_window: () => null,
    });
    await expect(startNativeDragOut("/gone")).resolves.toBe(false);
    expect(hostCalls("restore_drag_out_window")).toHaveLength(1);
    expect(flags).toEqual([false, true, false]);
  });
});
