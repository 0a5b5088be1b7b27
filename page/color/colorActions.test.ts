import { describe, expect, it, vi } from "vitest";
import type { Item } from "../data/profiles";
import { colorClick, colorMenuAction, type ColorActionContext } from "./colorActions";

const swatch = (fields: Partial<Item> = {}): Item => ({
  id: "item_c",
  tabId: "general",
  type: "color",
  title: "Brand",
  x: 0,
  y: 0,
  w: 1,
  h: 1,
  colorValue: "#FF000080",
  ...fields,
});

function fakeContext(failWrite = false) {
  const copied: string[] = [];
  const ctx = {
    clipboard: {
      writeText: vi.fn(async (text: string) => {
        if (failWrite) throw new Error("denied");
        copied.push(text);
      }),
    },
    showHud: vi.fn(),
    openPicker: vi.fn(),
  } satisfies ColorActionContext;
  return { ctx, copied };
}

describe("colour widget click", () => {
  it.each<[string, Partial<Item>, boolean, string[], string | null]>([
    ["copies in the widget's notation", {}, true, ["#FF0000"], "Copied #FF0000 to clipboard"],
    [
      "copies rgba",
      { colorFormat: "rgba", clickAction: "copy" },
      true,
      ["rgba(255, 0, 0, 0.5)"],
      "Copied rgba(255, 0, 0, 0.5) to clipboard",
    ],
    [
      "an unknown action copies",
      { clickAction: "odd" },
      true,
      ["#FF0000"],
      "Copied #FF0000 to clipboard",
    ],
    ["text that is no colour copies nothing", { colorValue: "blue" }, false, [], null],
    ["no colour copies nothing", { colorValue: "" }, false, [], null],
    [
      "copies the title",
      { clickAction: "copy-title" },
      true,
      ["Brand"],
      "Copied title to clipboard",
    ],
    ["a blank title copies nothing", { clickAction: "copy-title", title: "  " }, false, [], null],
    ["none does nothing", { clickAction: "none" }, false, [], null],
  ])("%s", async (_, fields, acted, copied, toast) => {
    const { ctx, copied: written } = fakeContext();
    expect(await colorClick(swatch(fields), ctx)).toBe(acted);
    expect(written).toEqual(copied);
    expect(ctx.showHud.mock.calls).toEqual(toast ? [[toast, "Copy"]] : []);
    expect(ctx.openPicker).not.toHaveBeenCalled();
  });

  it("opens the picker without counting as a completed action", async () => {
    const { ctx } = fakeContext();
    const item = swatch({ clickAction: "pick-color" });
    expect(await colorClick(item, ctx)).toBe(false);
    expect(ctx.openPicker).toHaveBeenCalledWith(item);
    expect(ctx.clipboard.writeText).not.toHaveBeenCalled();
  });

  it("rejects on a failing clipboard so the click alerts", async () => {
    const { ctx } = fakeContext(true);
    await expect(colorClick(swatch(), ctx)).rejects.toThrow("denied");
    expect(ctx.showHud).not.toHaveBeenCalled();
  });
});

describe("colour widget menu", () => {
  // The widget's own notation ("rgb") plays no part in the menu.
  const item = swatch({ colorValue: "#38BDF880", colorFormat: "rgb" });
  it.each([
    ["copy-color-hex", "#38BDF8"],
    ["copy-color-hex-no-hash", "38BDF8"],
    ["copy-color-hex-alpha", "#38BDF880"],
    ["copy-color-rgb", "rgb(56, 189, 248)"],
    ["copy-color-rgba", "rgba(56, 189, 248, 0.5)"],
    ["copy-color-unity", "new Color(0.220f, 0.741f, 0.973f, 0.502f)"],
    ["copy-color-shader", "float4(0.220, 0.741, 0.973, 0.502)"],
    ["copy-color-hsl", "hsla(198, 93%, 60%, 0.5)"],
  ])("%s copies %s", async (actionId, text) => {
    const { ctx, copied } = fakeContext();
    await colorMenuAction(actionId, item, ctx);
    expect(copied).toEqual([text]);
    expect(ctx.showHud).toHaveBeenCalledWith("Copied to clipboard", "Copy");
  });

  it("does nothing without a colour, for an unknown entry, or when the clipboard fails", async () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    const { ctx, copied } = fakeContext();
    await colorMenuAction("copy-color-rgb", swatch({ colorValue: "nope" }), ctx);
    await colorMenuAction("copy-color-cmyk", item, ctx);
    await colorMenuAction("copy-color-toString", item, ctx);
    expect(copied).toEqual([]);
    const failing = fakeContext(true);
    await expect(colorMenuAction("copy-color-hex", item, failing.ctx)).resolves.toBeUndefined();
    expect(failing.ctx.showHud).not.toHaveBeenCalled();
    expect(ctx.showHud).not.toHaveBeenCalled();
    error.mockRestore();
  });

  it("opens the picker for pick-color", async () => {
    const { ctx } = fakeContext();
    await colorMenuAction("pick-color", item, ctx);
    expect(ctx.openPicker).toHaveBeenCalledWith(item);
  });
});
