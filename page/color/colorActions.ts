// What a colour widget's click and its own menu entries do: copy the colour
// (in the widget's notation or the one chosen), copy the title, or open the
// colour picker for the widget.
import type { Item } from "../data/profiles";
import { formatColor, parseColor, type ColorFormat } from "./colorValues";

/** The notation behind each "Copy Color As..." menu entry. */
export const COPY_COLOR_FORMATS: Readonly<Record<string, ColorFormat>> = {
  "copy-color-hex": "hex",
  "copy-color-hex-no-hash": "hex-no-hash",
  "copy-color-hex-alpha": "hex-alpha",
  "copy-color-rgb": "rgb",
  "copy-color-rgba": "rgba",
  "copy-color-unity": "unity-color",
  "copy-color-shader": "shader-float4",
  "copy-color-hsl": "css-hsl",
};

export interface ColorActionContext {
  clipboard: { writeText(text: string): Promise<void> };
  showHud(message: string, icon?: string): void;
  /** Opens the colour picker for the widget. */
  openPicker(item: Item): void;
}

const hasText = (text: string | undefined): text is string => !!text && text.trim() !== "";

/**
 * A colour widget's click. True when it completed an action (so the window
 * may hide); a failing clipboard write rejects, for the click's failure alert.
 */
export async function colorClick(item: Item, ctx: ColorActionContext): Promise<boolean> {
  switch (item.clickAction ?? "copy") {
    case "none":
      return false;
    case "copy-title":
      if (!hasText(item.title)) return false;
      await ctx.clipboard.writeText(item.title);
      ctx.showHud("Copied title to clipboard", "Copy");
      return true;
    case "pick-color":
      // The picker stays open, so the window does too.
      ctx.openPicker(item);
      return false;
    default: {
      const color = parseColor(item.colorValue);
      if (!color) return false;
      const text = formatColor(color, item.colorFormat ?? "hex");
      await ctx.clipboard.writeText(text);
      ctx.showHud(`Copied ${text} to clipboard`, "Copy");
      return true;
    }
  }
}

/**
 * A colour entry of the widget menu: "pick-color" or one of the
 * "Copy Color As..." entries, which ignore the widget's own notation. A
 * failing clipboard write is only logged.
 */
export async function colorMenuAction(
  actionId: string,
  item: Item,
  ctx: ColorActionContext,
): Promise<void> {
  if (actionId === "pick-color") {
    ctx.openPicker(item);
    return;
  }
  const format = Object.hasOwn(COPY_COLOR_FORMATS, actionId)
    ? COPY_COLOR_FORMATS[actionId]
    : undefined;
  const color = parseColor(item.colorValue);
  if (!format || !color) return;
  try {
    await ctx.clipboard.writeText(formatColor(color, format));
    ctx.showHud("Copied to clipboard", "Copy");
  } catch (error) {
    console.error("Failed to copy color to clipboard:", error);
  }
}
