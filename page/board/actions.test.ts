import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { WidgetClipboard } from "../core/contextMenus";
import type { Item } from "../core/profiles";
import {
  applyLayout,
  copyImageFile,
  executeItem,
  handleWidgetAction,
  openInExplorer,
  pathParts,
  reorderItems,
  waitForModifierRelease,
  type ActionPlatform,
  type ClickContext,
  type MenuContext,
  type OrderAction,
} from "./actions";
import { isBareProgramName, stripQuotes } from "./paths";

type Call = [string, ...unknown[]];
type Handler = (args: Record<string, unknown>) => unknown;

/**
 * A platform whose every operation is written to `log` in order. Host
 * commands answer from `host` ("Command … not found" for others); opener and
 * clipboard operations fail when their name is in `failing`.
 */
function fakePlatform(host: Record<string, Handler> = {}, failing: Record<string, unknown> = {}) {
  const log: Call[] = [];
  const op =
    (name: string) =>
    async (...args: unknown[]) => {
      log.push([name, ...args]);
      if (name in failing) throw failing[name];
    };
  const platform: ActionPlatform = {
    invoke: async (cmd, args) => {
      log.push([cmd, args]);
      const handler = host[cmd];
      if (!handler) throw `Command ${cmd} not found`;
      return handler(args);
    },
    opener: {
      openPath: op("openPath"),
      openUrl: op("openUrl"),
      revealItemInDir: op("reveal"),
    },
    clipboard: { writeText: op("writeText"), writePng: op("writePng") },
    hideWindow: op("hide"),
    showHud: (message, icon) => void log.push(["toast", message, icon]),
    alert: (message) => void log.push(["alert", message]),
    waitForModifierRelease: op("waitRelease"),
    copyImage: op("copyImage"),
  };
  return { platform, log };
}

const okHost: Record<string, Handler> = {
  is_directory: ({ path }) => typeof path === "string" && /(dir|\/)$/.test(path),
  copy_file_to_clipboard: () => null,
  open_in_notepad: () => null,
};

const widget = (fields: Partial<Item>): Item => ({
  id: "w1",
  tabId: "general",
  type: "app",
  title: "Tool",
  x: 0,
  y: 0,
  w: 1,
  h: 1,
  ...fields,
});

function clickContext(platform: ActionPlatform, extra: Partial<ClickContext> = {}): ClickContext {
  return {
    ...platform,
    isEditMode: false,
    inverseActionModifier: "Shift",
    openItemEditor: vi.fn(),
    profiles: [{ id: "p1" }, { id: "p2" }],
    activeProfileId: "p1",
    switchProfile: vi.fn(),
    showTab: vi.fn(),
    playAudio: vi.fn(),
    ...extra,
  };
}

let errorSpy: ReturnType<typeof vi.spyOn>;
beforeEach(() => {
  vi.useFakeTimers();
  errorSpy = vi.spyOn(console, "error").mockImplementation(() => {});
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

/** Runs a click and reports what happened, and whether the window hid 150 ms later. */
async function click(item: Item, options: { shift?: boolean; ctx?: Partial<ClickContext> } = {}) {
  const { platform, log } = fakePlatform(okHost);
  const ctx = clickContext(platform, options.ctx);
  await executeItem(item, options.shift ? { shiftKey: true } : {}, ctx);
  const beforeHide = [...log];
  await vi.advanceTimersByTimeAsync(149);
  const early = log.some(([name]) => name === "hide");
  await vi.advanceTimersByTimeAsync(1);
  const hid = log.filter(([name]) => name === "hide").length;
  return { log: beforeHide, hid, early, ctx };
}

describe("executeItem", () => {
  const cases: [string, Partial<Item>, Call[]][] = [
    [
      "opens a program by its unquoted path",
      { targetPath: '"/opt/tool/bin/tool"' },
      [["openPath", "/opt/tool/bin/tool"]],
    ],
    ["opens a bare program name", { targetPath: "notepad.exe" }, [["openPath", "notepad.exe"]]],
    [
      "copies a program file as stored",
      { clickAction: "copy", targetPath: "/usr/bin/tool" },
      [
        ["copy_file_to_clipboard", { path: "/usr/bin/tool" }],
        ["toast", "Copied file to clipboard", "Copy"],
      ],
    ],
    [
      "copies a folder",
      { type: "folder", clickAction: "copy", targetPath: "/srv/dir" },
      [
        ["copy_file_to_clipboard", { path: "/srv/dir" }],
        ["toast", "Copied folder to clipboard", "Copy"],
      ],
    ],
    [
      "opens a quoted folder",
      { type: "folder", targetPath: '"/srv/dir"' },
      [
        ["is_directory", { path: "/srv/dir" }],
        ["openPath", "/srv/dir"],
      ],
    ],
    [
      "shows a program selected in its folder",
      { clickAction: "open-folder", targetPath: "/usr/bin/tool" },
      [
        ["is_directory", { path: "/usr/bin/tool" }],
        ["reveal", "/usr/bin/tool"],
      ],
    ],
    [
      "opens a web address",
      { type: "url", targetPath: " 'https://example.org/' " },
      [["openUrl", "https://example.org/"]],
    ],
    [
      "copies a web address as text",
      { type: "url", clickAction: "copy", targetPath: "https://example.org/" },
      [
        ["writeText", "https://example.org/"],
        ["toast", "Copied to clipboard", "Copy"],
      ],
    ],
    [
      "copies a picture",
      { type: "image", clickAction: "copy", targetPath: "/p/a.jpg" },
      [
        ["copyImage", "/p/a.jpg"],
        ["toast", "Copied image to clipboard", "Copy"],
      ],
    ],
    ["opens a picture", { type: "image", targetPath: "/p/a.jpg" }, [["openPath", "/p/a.jpg"]]],
    [
      "copies the title",
      { clickAction: "copy-title", title: "Tool" },
      [
        ["writeText", "Tool"],
        ["toast", "Copied title to clipboard", "Copy"],
      ],
    ],
    ["copies no blank title", { clickAction: "copy-title", title: "  " }, []],
    ["does nothing for none", { clickAction: "none", targetPath: "/x" }, []],
    ["does nothing for an unknown action", { clickAction: "fly", targetPath: "/x" }, []],
    [
      "copies a text by default",
      { type: "text", textContent: "hello" },
      [
        ["writeText", "hello"],
        ["toast", "Copied text to clipboard", "Copy"],
      ],
    ],
    ["copies no empty text", { type: "text", textContent: "" }, []],
    [
      "hands a text to the editor",
      { type: "text", textAction: "notepad", title: "Notes", textContent: "a\nb" },
      [["open_in_notepad", { title: "Notes", text: "a\nb" }]],
    ],
    [
      "hands an untitled text to the editor with a null title",
      { type: "text", textAction: "notepad", title: undefined, textContent: "a" },
      [["open_in_notepad", { title: null, text: "a" }]],
    ],
    [
      "opens an audio clip",
      { type: "audio", targetPath: '"/m/a.mp3"' },
      [["openPath", "/m/a.mp3"]],
    ],
    [
      "copies an audio file by its unquoted path",
      { type: "audio", clickAction: "copy", targetPath: '"/m/a.mp3"' },
      [
        ["copy_file_to_clipboard", { path: "/m/a.mp3" }],
        ["toast", "Copied file to clipboard", "Copy"],
      ],
    ],
  ];

  it.each(cases)("%s, and hides 150 ms later when asked to", async (_, fields, expected) => {
    const item = widget(fields);
    const kept = await click({ ...item, closeAfterAction: false });
    expect(kept.log).toEqual(expected);
    expect(kept.hid).toBe(0);

    const closing = await click({ ...item, closeAfterAction: true });
    expect(closing.log).toEqual(expected);
    expect(closing.early).toBe(false);
    // Only a completed action hides the window.
    expect(closing.hid).toBe(expected.length > 0 ? 1 : 0);
  });

  it("opens the editor in Edit Mode and does nothing else", async () => {
    const item = widget({ targetPath: "/x", closeAfterAction: true });
    const { log, hid, ctx } = await click(item, { ctx: { isEditMode: true } });
    expect(ctx.openItemEditor).toHaveBeenCalledWith(item);
    expect(log).toEqual([]);
    expect(hid).toBe(0);
  });

  it("keeps the window for in-app actions, inline editing and the audio preview", async () => {
    const settings = await click(widget({ type: "action", actionType: "open-settings" }), {
      ctx: {},
    });
    expect(settings.ctx.showTab).toHaveBeenCalledWith("__settings__");

    const edit = vi.fn();
    window.addEventListener("edit-inline-w1", edit);
    const inline = await click(
      widget({ type: "text", textAction: "edit", textContent: "x", closeAfterAction: true }),
    );
    window.removeEventListener("edit-inline-w1", edit);
    expect(edit).toHaveBeenCalledTimes(1);

    const audio = widget({ type: "audio", clickAction: "preview-audio", closeAfterAction: true });
    const preview = await click(audio, { shift: true });
    expect(preview.ctx.playAudio).toHaveBeenCalledWith(audio);

    const action = widget({ type: "action", actionType: "open-settings", closeAfterAction: true });
    const inverted = await click({ ...action, closeAfterAction: false }, { shift: true });
    const plain = await click(action);
    for (const run of [settings, inline, preview, inverted, plain]) expect(run.hid).toBe(0);
  });

  describe("inverse modifier", () => {
    it("hides first and launches once the key is released", async () => {
      const { platform, log } = fakePlatform(okHost);
      let release = () => {};
      platform.waitForModifierRelease = (modifier, timeout) => {
        log.push(["waitRelease", modifier, timeout]);
        return new Promise((resolve) => (release = resolve));
      };
      const ctx = clickContext(platform);
      const done = executeItem(widget({ targetPath: "/bin/tool" }), { shiftKey: true }, ctx);
      await vi.advanceTimersByTimeAsync(150);
      expect(log).toEqual([["waitRelease", "Shift", 200], ["hide"]]);
      release();
      await done;
      await vi.advanceTimersByTimeAsync(500);
      // One hide per click.
      expect(log).toEqual([["waitRelease", "Shift", 200], ["hide"], ["openPath", "/bin/tool"]]);
    });

    it.each([
      ["keeps a closing widget's window", "Shift", { shiftKey: true }, true, 0],
      ["hides with the Control setting", "Control", { ctrlKey: true }, false, 1],
      ["ignores a key that is not the setting's", "Control", { shiftKey: true }, false, 0],
      ["ignores every key with None", "None", { shiftKey: true, ctrlKey: true }, false, 0],
      ["takes Shift when the setting is absent", undefined, { shiftKey: true }, false, 1],
    ])("%s", async (_, setting, modifiers, closeAfterAction, hides) => {
      const { platform, log } = fakePlatform(okHost);
      const ctx = clickContext(platform, { inverseActionModifier: setting });
      await executeItem(widget({ targetPath: "/bin/tool", closeAfterAction }), modifiers, ctx);
      await vi.advanceTimersByTimeAsync(150);
      expect(log.filter(([n]) => n === "hide")).toHaveLength(hides);
      expect(log.filter(([n]) => n === "openPath")).toHaveLength(1);
    });
  });

  describe("failures", () => {
    const failures: [
      string,
      Partial<Item>,
      Record<string, Handler>,
      Record<string, unknown>,
      string,
    ][] = [
      [
        "a missing path",
        { targetPath: "  " },
        okHost,
        {},
        "Operation failed: Target path or URL is not set. Please edit the item and provide a valid path.",
      ],
      [
        "an audio clip without a path",
        { type: "audio" },
        okHost,
        {},
        "Operation failed: Target path is not set. Please edit the item and provide a valid audio file path.",
      ],
      [
        "a copy of a deleted file",
        { clickAction: "copy", targetPath: "/gone" },
        {
          copy_file_to_clipboard: ({ path }) =>
            Promise.reject(`File or folder does not exist: ${path}`),
        },
        {},
        "Failed to copy to clipboard: File or folder does not exist: /gone",
      ],
      [
        "a copy while the host lacks the command",
        { type: "folder", clickAction: "copy", targetPath: "/d" },
        {},
        {},
        "Failed to copy to clipboard: Command copy_file_to_clipboard not found",
      ],
      [
        "an address the opener refuses",
        { type: "url", targetPath: "file:///etc/passwd" },
        okHost,
        { openUrl: "Not allowed to open url file:///etc/passwd" },
        "Failed to open URL.\nURL: file:///etc/passwd\nError: Not allowed to open url file:///etc/passwd",
      ],
      [
        "a program that cannot be opened",
        { targetPath: "/bin/nope" },
        okHost,
        { openPath: new Error("No such file") },
        "Failed to open.\nPath: /bin/nope\nError: No such file",
      ],
      [
        "a folder that cannot be shown",
        { type: "folder", targetPath: "/nodir" },
        okHost,
        { openPath: "no", reveal: "not found" },
        "Failed to open folder.\nPath: /nodir\nError: not found",
      ],
      [
        "a picture that cannot be copied",
        { type: "image", clickAction: "copy", targetPath: "/p.png" },
        okHost,
        { copyImage: new Error("Canvas context could not be created") },
        "Failed to copy image: Canvas context could not be created",
      ],
      [
        "a text editor hand-off the host lacks",
        { type: "text", textAction: "notepad", textContent: "x" },
        {},
        {},
        "Operation failed: Command open_in_notepad not found",
      ],
      [
        "a refused clipboard write",
        { type: "text", textContent: "x" },
        okHost,
        { writeText: new DOMException("Write permission denied.", "NotAllowedError") },
        "Operation failed: Write permission denied.",
      ],
    ];

    it.each(failures)("alerts about %s, shows no toast and keeps the window", async (...c) => {
      const [, fields, host, failing, text] = c;
      const { platform, log } = fakePlatform(host, failing);
      await executeItem(widget({ ...fields, closeAfterAction: true }), {}, clickContext(platform));
      await vi.advanceTimersByTimeAsync(200);
      const shown = log.filter(([n]) => n === "alert" || n === "toast" || n === "hide");
      expect(shown).toEqual([["alert", text]]);
      expect(errorSpy).toHaveBeenCalled();
    });

    it("still hides when the inverse key asked for it before a failed launch", async () => {
      const { platform, log } = fakePlatform(okHost, { openPath: "broken" });
      await executeItem(widget({ targetPath: "/x" }), { shiftKey: true }, clickContext(platform));
      await vi.advanceTimersByTimeAsync(150);
      expect(log.map(([n]) => n)).toEqual(["waitRelease", "openPath", "alert", "hide"]);
    });

    it("only logs a failed hide", async () => {
      const { platform } = fakePlatform(okHost, { hide: "no window" });
      await executeItem(
        widget({ targetPath: "/x", closeAfterAction: true }),
        {},
        clickContext(platform),
      );
      await vi.advanceTimersByTimeAsync(150);
      expect(errorSpy).toHaveBeenCalledWith("Failed to hide window:", "no window");
    });
  });

  describe("in-app actions", () => {
    const gone = "The specified profile no longer exists. Please edit the item.";
    it.each([
      ["switches profile", { targetProfileId: "p2" }, { switchProfile: ["p2"] }],
      ["needs a profile", {}, { alert: "Target profile is not configured for this action." }],
      ["needs an existing profile", { targetProfileId: "p9" }, { alert: gone }],
      [
        "switches tab in the active profile",
        { actionType: "switch-tab", targetProfileId: "p1", targetTabId: "t" },
        { showTab: ["t"] },
      ],
      [
        "switches tab without a profile",
        { actionType: "switch-tab", targetTabId: "t" },
        { showTab: ["t"] },
      ],
      [
        "switches tab in another profile",
        { actionType: "switch-tab", targetProfileId: "p2", targetTabId: "t" },
        { showTab: ["t", "p2"] },
      ],
      [
        "switches to no tab of a deleted profile",
        { actionType: "switch-tab", targetProfileId: "gone", targetTabId: "t" },
        { alert: gone },
      ],
      [
        "needs a tab",
        { actionType: "switch-tab", targetProfileId: "p2" },
        { alert: "Target tab is not configured for this action." },
      ],
    ] as [
      string,
      Partial<Item>,
      { switchProfile?: string[]; showTab?: string[]; alert?: string },
    ][])("%s", async (_, fields, expected) => {
      const { platform, log } = fakePlatform();
      const ctx = clickContext(platform);
      await executeItem(widget({ type: "action", ...fields }), undefined, ctx);
      const switched = vi.mocked(ctx.switchProfile).mock.calls;
      const shown = vi.mocked(ctx.showTab).mock.calls;
      expect(switched).toEqual(expected.switchProfile ? [expected.switchProfile] : []);
      expect(shown).toEqual(expected.showTab ? [expected.showTab] : []);
      expect(log).toEqual(expected.alert ? [["alert", expected.alert]] : []);
    });
  });
});

describe("path helpers", () => {
  it.each([
    [undefined, ""],
    ["", ""],
    ["  /usr/bin/x  ", "/usr/bin/x"],
    [`'"x"'`, "x"],
    [`"C:\\Program Files\\a.exe" --flag`, `C:\\Program Files\\a.exe" --flag`],
    [`"unbalanced`, "unbalanced"],
    [`trailing'`, "trailing"],
    [`"`, ""],
  ])("stripQuotes(%j) is %j", (input, output) => {
    expect(stripQuotes(input)).toBe(output);
  });

  it.each([
    ["notepad.exe", true],
    ['"notepad.exe"', true],
    ["/usr/bin/gedit", false],
    ["C:\\Windows\\notepad.exe", false],
    ["", false],
    [undefined, false],
  ])("isBareProgramName(%j) is %j", (input, output) => {
    expect(isBareProgramName(input)).toBe(output);
  });

  it.each([
    ['"C:\\Tools\\"', "Tools", "C:\\Tools", "C:"],
    ["C:\\", "", "C:\\", "C:"],
    ["C:/Apps/x.exe", "x.exe", "C:\\Apps\\x.exe", "C:\\Apps"],
    ["/home/u/bin/tool", "tool", "/home/u/bin/tool", "/home/u/bin"],
    ["/home/u/projects/", "projects", "/home/u/projects", "/home/u"],
    ["/etc", "etc", "/etc", "/"],
    ["/", "", "/", "/"],
    ["notepad.exe", "notepad.exe", "notepad.exe", "notepad.exe"],
  ])("pathParts(%j)", (path, fileName, filePath, folderPath) => {
    expect(pathParts(path)).toEqual({ fileName, filePath, folderPath });
  });
});

describe("openInExplorer", () => {
  it.each([
    ["opens a folder", { is_directory: () => true }, {}, ["openPath"]],
    ["reveals a file", { is_directory: () => false }, {}, ["reveal"]],
    [
      "opens a file it cannot reveal",
      { is_directory: () => false },
      { reveal: "x" },
      ["reveal", "openPath"],
    ],
    ["opens when the folder check fails", {}, {}, ["openPath"]],
    [
      "reveals when opening fails after a failed check",
      {},
      { openPath: "x" },
      ["openPath", "reveal"],
    ],
  ] as [string, Record<string, Handler>, Record<string, unknown>, string[]][])(
    "%s",
    async (_, host, failing, steps) => {
      const { platform, log } = fakePlatform(host, failing);
      await openInExplorer(' "/a/b" ', platform);
      expect(log.filter(([n]) => n !== "is_directory")).toEqual(steps.map((s) => [s, "/a/b"]));
    },
  );

  it("rejects with the last failure", async () => {
    const { platform } = fakePlatform({}, { openPath: "first", reveal: "last" });
    await expect(openInExplorer("/a", platform)).rejects.toBe("last");
  });
});

describe("waitForModifierRelease", () => {
  const key = (init: KeyboardEventInit) => window.dispatchEvent(new KeyboardEvent("keyup", init));

  async function settledAfter(modifier: string, act: () => void) {
    let settled = false;
    const done = waitForModifierRelease(modifier, 200).then(() => (settled = true));
    act();
    await Promise.resolve();
    const early = settled;
    await vi.advanceTimersByTimeAsync(200);
    await done;
    return early;
  }

  it.each([
    ["the modifier's release", "Shift", () => key({ key: "Shift" })],
    ["a release without the modifier held", "Control", () => key({ key: "a", ctrlKey: false })],
    ["the focus loss", "Alt", () => window.dispatchEvent(new Event("blur"))],
    ["the focus loss for another name", "Meta", () => window.dispatchEvent(new Event("blur"))],
  ])("settles at %s", async (_, modifier, act) => {
    expect(await settledAfter(modifier, act)).toBe(true);
  });

  it.each([
    ["a release with the modifier still held", "Shift", () => key({ key: "a", shiftKey: true })],
    ["any key for another name", "Meta", () => key({ key: "Meta" })],
  ])("waits for the time-out after %s", async (_, modifier, act) => {
    expect(await settledAfter(modifier, act)).toBe(false);
  });

  it("removes its listeners and timer once settled", async () => {
    const removed = vi.spyOn(window, "removeEventListener");
    const done = waitForModifierRelease("Shift");
    key({ key: "Shift" });
    await done;
    expect(removed.mock.calls.map(([type]) => type).sort()).toEqual(["blur", "keyup"]);
    expect(vi.getTimerCount()).toBe(0);
  });
});

describe("copyImageFile", () => {
  function io(picture: Blob, png: Blob | null = new Blob(["png"], { type: "image/png" })) {
    return { fetchBlob: vi.fn(async () => picture), toPng: vi.fn(async () => png) };
  }
  const clipboard = () => ({
    writeText: vi.fn(),
    writePng: vi.fn<(png: Blob) => Promise<void>>(async () => {}),
  });

  it("puts a PNG file on the clipboard as it is", async () => {
    const file = new Blob(["x"], { type: "image/png" });
    const fake = io(file);
    const board = clipboard();
    await copyImageFile("/p/a b.png", board, fake);
    expect(fake.fetchBlob).toHaveBeenCalledWith("lmx-asset://localhost/%2Fp%2Fa%20b.png");
    expect(fake.toPng).not.toHaveBeenCalled();
    expect(board.writePng).toHaveBeenCalledWith(file);
  });

  it("converts other pictures to PNG, and writes nothing when the encoder gives nothing", async () => {
    const jpeg = new Blob(["x"], { type: "image/jpeg" });
    const fake = io(jpeg);
    const board = clipboard();
    await copyImageFile("/p/a.jpg", board, fake);
    expect(fake.toPng).toHaveBeenCalledWith(jpeg);
    expect(board.writePng.mock.calls[0]?.[0].type).toBe("image/png");

    const empty = clipboard();
    await copyImageFile("/p/a.jpg", empty, io(jpeg, null));
    expect(empty.writePng).not.toHaveBeenCalled();
  });
});

describe("list operations", () => {
  const list = ["a", "b", "c"].map((id) => widget({ id }));
  const ids = (items: Item[] | null) => items?.map((i) => i.id) ?? null;

  it.each([
    ["bring-to-front", "a", ["b", "c", "a"]],
    ["bring-to-front", "c", null],
    ["bring-forward", "a", ["b", "a", "c"]],
    ["bring-forward", "c", null],
    ["send-backward", "c", ["a", "c", "b"]],
    ["send-backward", "a", null],
    ["send-to-back", "c", ["c", "a", "b"]],
    ["send-to-back", "a", null],
    ["bring-to-front", "missing", null],
  ] as [OrderAction, string, string[] | null][])("%s on %s", (action, id, expected) => {
    expect(ids(reorderItems(list, id, action))).toEqual(expected);
  });

  it("applies moved and resized widgets, and nothing for an unchanged layout", () => {
    const items = [widget({ id: "a", title: "A" }), widget({ id: "b", x: 2 })];
    const same = items.map(({ id: i, x, y, w, h }) => ({ i, x, y, w, h }));
    expect(applyLayout(items, same)).toBeNull();
    expect(applyLayout(items, [{ i: "ghost", x: 5, y: 5, w: 1, h: 1 }])).toBeNull();
    const moved = applyLayout(items, [{ i: "a", x: 3, y: 1, w: 2, h: 2 }]);
    expect(moved).toEqual([{ ...items[0], x: 3, y: 1, w: 2, h: 2 }, items[1]]);
  });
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
