import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Item } from "../../data/profiles";
import type { WidgetClipboard } from "../itemList";
import { fakePlatform, okHost, widget, type Call, type Handler } from "./fakePlatform";
import { handleWidgetAction, type MenuContext } from "./menu";

let errorSpy: ReturnType<typeof vi.spyOn>;
beforeEach(() => {
  vi.useFakeTimers();
  errorSpy = vi.spyOn(console, "error").mockImplementation(() => {});
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe("handleWidgetAction", () => {
  /** A menu context over a live widget list. */
  function menu(
    items: Item[],
    options: {
      host?: Record<string, Handler>;
      failing?: Record<string, unknown>;
      extra?: Partial<MenuContext>;
    } = {},
  ) {
    const { platform, log } = fakePlatform(options.host ?? okHost, options.failing);
    const state = { items, history: [] as Item[][], clip: null as WidgetClipboard | null };
    let ids = 0;
    const ctx: MenuContext = {
      ...platform,
      getItems: () => state.items,
      pushHistory: (snapshot) => state.history.push(snapshot),
      updateAllItems: (next) => (state.items = next),
      clipboardItem: null,
      setClipboardItem: (clip) => (state.clip = clip),
      activeTabId: "tab2",
      contextMenuCell: { x: 4, y: 5 },
      openItemEditor: vi.fn(),
      deleteItem: vi.fn(() => true),
      executeItem: vi.fn(async () => {}),
      colorAction: vi.fn(),
      newItemId: () => `item_new_${++ids}`,
      ...options.extra,
    };
    const run = async (id: string, item?: Item) => {
      // Each choice sees the clipboard as it is, like the root component's state.
      ctx.clipboardItem = state.clip;
      return handleWidgetAction(id, item, ctx);
    };
    return { ctx, log, state, run };
  }

  const app = widget({ targetPath: "/home/u/bin/tool", closeAfterAction: true });
  const folder = widget({ type: "folder", targetPath: "/home/u/projects/" });
  const winFolder = widget({ type: "folder", targetPath: "C:\\Tools" });
  const text = widget({ type: "text", title: "T", textContent: "body" });
  const url = widget({ type: "url", targetPath: '"https://example.org"' });
  const pathless = widget({ targetPath: " " });

  it.each([
    [
      "copy",
      text,
      [
        ["writeText", "body"],
        ["toast", "Copied text to clipboard", "Copy"],
      ],
    ],
    [
      "copy",
      url,
      [
        ["writeText", '"https://example.org"'],
        ["toast", "Copied to clipboard", "Copy"],
      ],
    ],
    [
      "copy-title",
      text,
      [
        ["writeText", "T"],
        ["toast", "Copied title to clipboard", "Copy"],
      ],
    ],
    ["copy-title", widget({ title: " " }), []],
    [
      "copy-file-name",
      app,
      [
        ["writeText", "tool"],
        ["toast", "Copied file name to clipboard", "Copy"],
      ],
    ],
    [
      "copy-file-path",
      app,
      [
        ["writeText", "/home/u/bin/tool"],
        ["toast", "Copied path to clipboard", "Copy"],
      ],
    ],
    [
      "copy-folder-path",
      app,
      [
        ["writeText", "/home/u/bin"],
        ["toast", "Copied folder path to clipboard", "Copy"],
      ],
    ],
    [
      "copy-folder-path",
      folder,
      [
        ["writeText", "/home/u"],
        ["toast", "Copied folder path to clipboard", "Copy"],
      ],
    ],
    [
      "copy-folder-name",
      folder,
      [
        ["writeText", "projects"],
        ["toast", "Copied file name to clipboard", "Copy"],
      ],
    ],
    [
      "copy-folder-path",
      winFolder,
      [
        ["writeText", "C:"],
        ["toast", "Copied folder path to clipboard", "Copy"],
      ],
    ],
    [
      "copy-folder-name",
      winFolder,
      [
        ["writeText", "Tools"],
        ["toast", "Copied file name to clipboard", "Copy"],
      ],
    ],
    ["copy-file-path", pathless, []],
    [
      "copy-file",
      app,
      [
        ["copy_file_to_clipboard", { path: "/home/u/bin/tool" }],
        ["toast", "Copied file to clipboard", "Copy"],
      ],
    ],
    [
      "copy-file",
      folder,
      [
        ["copy_file_to_clipboard", { path: "/home/u/projects/" }],
        ["toast", "Copied folder to clipboard", "Copy"],
      ],
    ],
    ["copy-file", pathless, []],
    [
      "copy-image",
      widget({ type: "image", targetPath: "/p/a.png" }),
      [
        ["copyImage", "/p/a.png"],
        ["toast", "Copied image to clipboard", "Copy"],
      ],
    ],
    [
      "open-folder",
      app,
      [
        ["is_directory", { path: "/home/u/bin/tool" }],
        ["reveal", "/home/u/bin/tool"],
      ],
    ],
    ["open-folder", pathless, []],
    ["open", app, [["openPath", "/home/u/bin/tool"]]],
    ["open", url, [["openUrl", "https://example.org"]]],
    [
      "open",
      folder,
      [
        ["is_directory", { path: "/home/u/projects/" }],
        ["openPath", "/home/u/projects/"],
      ],
    ],
    ["notepad", text, [["open_in_notepad", { title: "T", text: "body" }]]],
    ["notepad", widget({ type: "text", textContent: "" }), []],
  ] as [string, Item, Call[]][])("%s (case %#)", async (id, item, expected) => {
    const { log, run } = menu([item]);
    expect(await run(id, item)).toBe(true);
    await vi.advanceTimersByTimeAsync(500);
    // The menu never hides the window.
    expect(log).toEqual(expected);
  });

  it("runs the click action of a widget without a path", async () => {
    const { ctx, log, run } = menu([pathless]);
    await run("open", pathless);
    expect(ctx.executeItem).toHaveBeenCalledWith(pathless);
    expect(log).toEqual([]);
  });

  it.each([
    ["open", app, { openPath: "gone" }],
    ["open-folder", app, { reveal: "x", openPath: "gone" }],
    ["notepad", text, {}],
  ] as [string, Item, Record<string, unknown>][])(
    "only logs a failed %s",
    async (id, item, failing) => {
      const { log, run } = menu([item], { host: { is_directory: () => false }, failing });
      await run(id, item);
      expect(log.filter(([n]) => n === "alert" || n === "toast")).toEqual([]);
      expect(errorSpy).toHaveBeenCalled();
    },
  );

  it.each([
    [
      "copy-file",
      app,
      {},
      {},
      "Failed to copy to clipboard: Command copy_file_to_clipboard not found",
    ],
    [
      "copy-image",
      widget({ type: "image", targetPath: "/p.jpg" }),
      okHost,
      { copyImage: new Error("The image could not be decoded") },
      "Failed to copy image: The image could not be decoded",
    ],
  ] as [string, Item, Record<string, Handler>, Record<string, unknown>, string][])(
    "alerts about a failed %s",
    async (id, item, host, failing, text) => {
      const { log, run } = menu([item], { host, failing });
      await run(id, item);
      expect(log.filter(([n]) => n === "alert" || n === "toast")).toEqual([["alert", text]]);
    },
  );

  it("copies, cuts and pastes widgets as undo steps", async () => {
    const a = widget({ id: "a", tabId: "tab1", x: 1, y: 1, w: 2, h: 3, isPastedAsset: true });
    const b = widget({ id: "b", tabId: "tab1" });
    const { log, state, run } = menu([a, b]);

    await run("paste-widget");
    expect(state.items).toEqual([a, b]);

    await run("copy-widget", a);
    expect(state.clip).toEqual({ item: a, action: "copy" });
    expect(state.history).toEqual([]);

    await run("paste-widget");
    const copy = { ...a, id: "item_new_1", tabId: "tab2", x: 4, y: 5 };
    expect(state.items).toEqual([a, b, copy]);
    expect(state.history).toEqual([[a, b]]);

    await run("cut-widget", b);
    expect(state.clip).toEqual({ item: b, action: "cut" });
    expect(state.items).toEqual([a, copy]);

    // A cut widget can be pasted again and again.
    await run("paste-widget");
    await run("paste-widget");
    expect(state.items.map((i) => i.id)).toEqual(["a", "item_new_1", "item_new_2", "item_new_3"]);
    expect(state.history).toHaveLength(4);
    expect(log.filter(([n]) => n === "toast").map(([, m]) => m)).toEqual([
      "Copied widget",
      "Pasted widget",
      "Cut widget",
      "Pasted widget",
      "Pasted widget",
    ]);
  });

  it("pastes at the top-left cell when no cell is known", async () => {
    const a = widget({ id: "a", x: 3, y: 3 });
    const { ctx, state, run } = menu([a]);
    ctx.contextMenuCell = null;
    await run("copy-widget", a);
    await run("paste-widget");
    expect(state.items[1]).toMatchObject({ x: 0, y: 0, tabId: "tab2" });
  });

  it("reorders as one undo step, and leaves an end item alone", async () => {
    const [a, b] = [widget({ id: "a" }), widget({ id: "b" })];
    const { log, state, run } = menu([a, b]);
    await run("bring-to-front", b);
    expect(state.history).toEqual([]);
    expect(log).toEqual([]);
    await run("bring-to-front", a);
    expect(state.items).toEqual([b, a]);
    expect(state.history).toEqual([[a, b]]);
    expect(log).toEqual([["toast", "Brought to front", "Layers"]]);
  });

  it("confirms a deletion only when the widget went at once", async () => {
    const removed = menu([app]);
    await removed.run("delete-widget", app);
    expect(removed.ctx.deleteItem).toHaveBeenCalledWith(app.id);
    expect(removed.log).toEqual([["toast", "Deleted widget", "Trash"]]);

    const asked = menu([app], { extra: { deleteItem: vi.fn(() => false) } });
    await asked.run("delete-widget", app);
    expect(asked.log).toEqual([]);
  });

  it("hands the editor, inline editing, audio, import and colour choices over", async () => {
    const audio = widget({ type: "audio", targetPath: "/m.mp3" });
    const color = widget({ type: "color", colorValue: "#112233" });
    const pasteClipboard = vi.fn();
    const playAudio = vi.fn();
    const colorAction = vi.fn();
    const { ctx, run } = menu([text, audio, color], {
      extra: { pasteClipboard, playAudio, colorAction },
    });
    const inline = vi.fn();
    window.addEventListener(`edit-inline-${text.id}`, inline);
    await run("edit", text);
    window.removeEventListener(`edit-inline-${text.id}`, inline);
    await run("edit-item", text);
    await run("preview-audio", audio);
    await run("paste-clipboard");
    await run("copy-color-rgb", color);
    await run("pick-color", color);
    expect(inline).toHaveBeenCalledTimes(1);
    expect(ctx.openItemEditor).toHaveBeenCalledWith(text);
    expect(playAudio).toHaveBeenCalledWith(audio);
    expect(pasteClipboard).toHaveBeenCalledWith({ x: 4, y: 5 });
    expect(colorAction.mock.calls).toEqual([
      ["copy-color-rgb", color],
      ["pick-color", color],
    ]);
    expect(await run("no-such-action", text)).toBe(false);
  });
});
