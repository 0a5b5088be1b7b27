// What the choices of the widget and background menus do: ordering, copying,
// cutting and pasting widgets through the board's own widget clipboard,
// deleting, opening, revealing, and copying paths, names, texts, files and
// pictures. Unlike a click, a menu choice never hides the window, and its
// failures are mostly only logged.
import { createItemId, type Item } from "../../data/profiles";
import { errorMessage } from "../../shared/errorMessage";
import { hasVisibleText } from "../../shared/text";
import type { GridCell } from "../grid";
import {
  isOrderAction,
  pastedWidget,
  reorderItems,
  type OrderAction,
  type WidgetClipboard,
} from "../itemList";
import { pathParts, stripQuotes, type PathParts } from "../paths";
import type { ActionPlatform } from "./platform";
import { openInExplorer } from "./targets";
import { inlineEditEvent } from "./text";

/** What a menu choice needs from the root component besides the platform. */
export interface MenuContext extends ActionPlatform {
  /** The combined widget list as it is now. */
  getItems(): Item[];
  pushHistory(snapshot: Item[]): void;
  updateAllItems(items: Item[]): void;
  clipboardItem: WidgetClipboard | null;
  setClipboardItem(clip: WidgetClipboard): void;
  activeTabId: string;
  /** The grid cell of the background right-click; none for a widget menu. */
  contextMenuCell: GridCell | null;
  openItemEditor(item: Item): void;
  /** Deletes a widget or asks first; true when it was removed at once. */
  deleteItem(itemId: string): boolean;
  /** The widget's click action without modifiers. */
  executeItem(item: Item): Promise<void>;
  pasteClipboard?(cell: GridCell | null): void;
  playAudio?(item: Item): void;
  /** The colour widget's own menu entries ("copy-color-…", "pick-color"). */
  colorAction?(actionId: string, item: Item): void;
  newItemId?(): string;
}

const orderToasts: Record<OrderAction, string> = {
  "bring-to-front": "Brought to front",
  "bring-forward": "Brought forward",
  "send-backward": "Sent backward",
  "send-to-back": "Sent to back",
};

/** Writes text to the clipboard and confirms it; a failure is only logged. */
async function copyText(ctx: MenuContext, text: string, toast: string) {
  try {
    await ctx.clipboard.writeText(text);
    ctx.showHud(toast, "Copy");
  } catch (error) {
    console.error("Failed to copy to clipboard:", error);
  }
}

/** Runs `action`, writing a failure to the console only. */
async function logged(what: string, action: () => Promise<unknown>) {
  try {
    await action();
  } catch (error) {
    console.error(`${what}:`, error);
  }
}

/** Applies a list change as one undo step; false when nothing changed. */
function changeItems(ctx: MenuContext, change: (items: Item[]) => Item[] | null): boolean {
  const items = ctx.getItems();
  const next = change(items);
  if (!next) return false;
  ctx.pushHistory(items);
  ctx.updateAllItems(next);
  return true;
}

/** "open": the target as a click would open it, without hiding the window. */
async function openTarget(ctx: MenuContext, item: Item, target: string | undefined) {
  if (!target) await ctx.executeItem(item);
  else if (item.type === "url") {
    await logged("Failed to open URL", () => ctx.opener.openUrl(stripQuotes(target)));
  } else if (item.type === "folder") {
    await logged("Failed to open folder", () => openInExplorer(target, ctx));
  } else {
    await logged("Failed to open", () => ctx.opener.openPath(stripQuotes(target)));
  }
}

async function copyImage(ctx: MenuContext, target: string) {
  try {
    await ctx.copyImage(target);
    ctx.showHud("Copied image to clipboard", "Copy");
  } catch (error) {
    console.error("Failed to copy image:", error);
    ctx.alert(`Failed to copy image: ${errorMessage(error)}`);
  }
}

async function copyFile(ctx: MenuContext, target: string, folder: boolean) {
  try {
    await ctx.invoke("copy_file_to_clipboard", { path: target });
    ctx.showHud(folder ? "Copied folder to clipboard" : "Copied file to clipboard", "Copy");
  } catch (error) {
    console.error("Failed to copy to clipboard:", error);
    ctx.alert(`Failed to copy to clipboard: ${errorMessage(error)}`);
  }
}

/** The choices that work on the board's widget list rather than one widget. */
function boardAction(actionId: string, ctx: MenuContext): boolean {
  if (actionId === "paste-clipboard") {
    ctx.pasteClipboard?.(ctx.contextMenuCell);
    return true;
  }
  if (actionId === "paste-widget") {
    const clip = ctx.clipboardItem;
    if (!clip) return true;
    const id = ctx.newItemId?.() ?? createItemId();
    const cell = ctx.contextMenuCell ?? { x: 0, y: 0 };
    changeItems(ctx, (items) => [...items, pastedWidget(clip, ctx.activeTabId, cell, id)]);
    ctx.showHud("Pasted widget", "Clipboard");
    return true;
  }
  return false;
}

/**
 * A choice of the widget or background menu, other than entering and leaving
 * Edit Mode and adding an item (the root component's own). Returns false for
 * an id it does not know. Never rejects.
 */
export async function handleWidgetAction(
  actionId: string,
  item: Item | null | undefined,
  ctx: MenuContext,
): Promise<boolean> {
  if (boardAction(actionId, ctx)) return true;
  if (!item) return true;
  if (isOrderAction(actionId)) {
    if (changeItems(ctx, (items) => reorderItems(items, item.id, actionId))) {
      ctx.showHud(orderToasts[actionId], "Layers");
    }
    return true;
  }
  const target = hasVisibleText(item.targetPath) ? item.targetPath : undefined;
  const copyPathPart = async (part: keyof PathParts, toast: string) => {
    if (target) await copyText(ctx, pathParts(target)[part], toast);
  };
  switch (actionId) {
    case "copy-widget":
      ctx.setClipboardItem({ item, action: "copy" });
      ctx.showHud("Copied widget", "Copy");
      return true;
    case "cut-widget":
      ctx.setClipboardItem({ item, action: "cut" });
      changeItems(ctx, (items) => items.filter((i) => i.id !== item.id));
      ctx.showHud("Cut widget", "Scissors");
      return true;
    case "delete-widget":
      if (ctx.deleteItem(item.id)) ctx.showHud("Deleted widget", "Trash");
      return true;
    case "edit-item":
      ctx.openItemEditor(item);
      return true;
    case "edit":
      window.dispatchEvent(new Event(inlineEditEvent(item.id)));
      return true;
    case "open":
      await openTarget(ctx, item, target);
      return true;
    case "open-folder":
      if (target) await logged("Failed to open folder", () => openInExplorer(target, ctx));
      return true;
    case "preview-audio":
      if (ctx.playAudio) ctx.playAudio(item);
      else console.warn("Audio preview is not available");
      return true;
    case "notepad":
      if (item.textContent) {
        const args = { title: item.title ?? null, text: item.textContent };
        await logged("Failed to open in the text editor", () =>
          ctx.invoke("open_in_notepad", args),
        );
      }
      return true;
    case "copy":
      if (item.type === "text" && item.textContent) {
        await copyText(ctx, item.textContent, "Copied text to clipboard");
      } else if (target) {
        await copyText(ctx, target, "Copied to clipboard");
      }
      return true;
    case "copy-title":
      if (hasVisibleText(item.title)) await copyText(ctx, item.title, "Copied title to clipboard");
      return true;
    case "copy-image":
      if (target) await copyImage(ctx, target);
      return true;
    case "copy-file":
      if (target) await copyFile(ctx, target, item.type === "folder");
      return true;
    case "copy-file-path":
      await copyPathPart("filePath", "Copied path to clipboard");
      return true;
    case "copy-folder-path":
      await copyPathPart("folderPath", "Copied folder path to clipboard");
      return true;
    case "copy-file-name":
    case "copy-folder-name":
      await copyPathPart("fileName", "Copied file name to clipboard");
      return true;
    case "pick-color":
      ctx.colorAction?.(actionId, item);
      return true;
    default:
      if (actionId.startsWith("copy-color-")) {
        ctx.colorAction?.(actionId, item);
        return true;
      }
      return false;
  }
}
