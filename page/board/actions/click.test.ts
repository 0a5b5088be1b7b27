import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Item } from "../../data/profiles";
import { executeItem } from "./click";
import type { ClickContext } from "./clickRun";
import {
  clickContext,
  fakePlatform,
  okHost,
  widget,
  type Call,
  type Handler,
} from "./fakePlatform";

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

    // A closing widget without the inverse key: only the preview keeps the window.
    const audio = widget({ type: "audio", clickAction: "preview-audio", closeAfterAction: true });
    const preview = await click(audio);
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
});
