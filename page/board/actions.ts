// What a widget does when it is clicked, and what the choices of the widget
// and background menus do. Everything the actions touch outside the board
// (host commands, the opener, the clipboard, the window, toasts and alerts)
// comes in through an `ActionPlatform`, so the actions run against fakes in
// tests; the root component supplies the real ones.
import type { WidgetClipboard } from "../core/contextMenus";
import type { ClickModifiers, LayoutEntry } from "../core/MainContent";
import { createItemId, SETTINGS_TAB_ID, type Item, type Profile } from "../core/profiles";
import type { GridCell } from "../core/useDialogSlots";
import { convertFileSrc } from "../shell/asset";
import { invoke } from "../shell/bridge";
import { openPath, openUrl, revealItemInDir } from "../shell/opener";
import { getCurrentWindow } from "../shell/window";
import { stripQuotes } from "./paths";

/** How long after a widget action the window hides, in milliseconds. */
export const HIDE_DELAY_MS = 150;
/** The longest wait for the inverse modifier key's release before a launch. */
export const MODIFIER_RELEASE_TIMEOUT_MS = 200;

export interface Opener {
  openPath(path: string): Promise<void>;
  openUrl(url: string): Promise<void>;
  revealItemInDir(path: string): Promise<void>;
}

export interface PageClipboard {
  writeText(text: string): Promise<void>;
  /** Puts one PNG picture on the clipboard. */
  writePng(png: Blob): Promise<void>;
}

/** The world outside the board that widget actions reach. */
export interface ActionPlatform {
  /** A host command; rejects with the host's error text. */
  invoke(cmd: string, args: Record<string, unknown>): Promise<unknown>;
  opener: Opener;
  clipboard: PageClipboard;
  /** Hides the calling window. */
  hideWindow(): Promise<void>;
  showHud(message: string, icon?: string): void;
  /** The page's plain alert: a native message box that does not wait. */
  alert(message: string): void;
  waitForModifierRelease(modifier: string, timeoutMs?: number): Promise<void>;
  /** Puts the picture file at `path` on the clipboard as a PNG. */
  copyImage(path: string): Promise<void>;
}

// ---------------------------------------------------------------------------
// Paths

export interface PathParts {
  fileName: string;
  filePath: string;
  folderPath: string;
}

/** A Windows path: it holds a backslash or starts with a drive letter. */
const isWindowsPath = (p: string) => p.includes("\\") || /^[A-Za-z]:/.test(p);

/**
 * The name, the whole path and the folder of a path. Windows paths use
 * backslashes throughout ("C:\Tools" gives "Tools" in "C:", and a bare drive
 * keeps its separator); POSIX paths are split as they stand ("/opt/x" gives
 * "x" in "/opt", and "/x" gives "x" in "/").
 */
export function pathParts(path: string): PathParts {
  let p = stripQuotes(path);
  const windows = isWindowsPath(p);
  const sep = windows ? "\\" : "/";
  const minLength = windows ? 3 : 1;
  if (p.length > minLength && (p.endsWith("/") || (windows && p.endsWith("\\")))) {
    p = p.slice(0, -1);
  }
  if (windows) p = p.replace(/\//g, "\\");
  const at = p.lastIndexOf(sep);
  if (at < 0) return { fileName: p, filePath: p, folderPath: p };
  return {
    fileName: p.slice(at + 1),
    filePath: p,
    folderPath: !windows && at === 0 ? "/" : p.slice(0, at),
  };
}

const hasText = (text: string | null | undefined): text is string =>
  typeof text === "string" && text.trim() !== "";

/** The message of an error, or the error itself as text. */
export function errorMessage(error: unknown): string {
  if (error instanceof Error) return error.message;
  if (typeof error === "object" && error !== null && "message" in error) {
    const { message } = error as { message: unknown };
    if (typeof message === "string") return message;
  }
  return String(error);
}

// ---------------------------------------------------------------------------
// Platform operations

/**
 * Shows a path in a file manager: a folder is opened, anything else is shown
 * selected in its folder (or opened when that fails). When a step fails, the
 * path is opened, and failing that revealed; the last failure is the result.
 */
export async function openInExplorer(
  path: string,
  platform: Pick<ActionPlatform, "invoke" | "opener">,
): Promise<void> {
  const p = stripQuotes(path);
  const { opener } = platform;
  try {
    if ((await platform.invoke("is_directory", { path: p })) === true) {
      await opener.openPath(p);
      return;
    }
    try {
      await opener.revealItemInDir(p);
    } catch {
      await opener.openPath(p);
    }
  } catch {
    try {
      await opener.openPath(p);
    } catch {
      await opener.revealItemInDir(p);
    }
  }
}

const modifierFlags: Record<string, keyof ClickModifiers | undefined> = {
  Shift: "shiftKey",
  Control: "ctrlKey",
  Alt: "altKey",
};

/**
 * Settles once, at the first of: the release of `modifier` ("Shift",
 * "Control" or "Alt") on the page, the window losing the focus, or the
 * time-out. Any other name waits for the focus loss or the time-out.
 */
export function waitForModifierRelease(
  modifier: string,
  timeoutMs: number = MODIFIER_RELEASE_TIMEOUT_MS,
  target: Window = window,
): Promise<void> {
  const flag = Object.hasOwn(modifierFlags, modifier) ? modifierFlags[modifier] : undefined;
  return new Promise((resolve) => {
    const done = () => {
      target.removeEventListener("keyup", onKeyUp, true);
      target.removeEventListener("blur", done);
      clearTimeout(timer);
      resolve();
    };
    const onKeyUp = (event: KeyboardEvent) => {
      if (flag && (event.key === modifier || !event[flag])) done();
    };
    const timer = setTimeout(done, timeoutMs);
    target.addEventListener("keyup", onKeyUp, true);
    target.addEventListener("blur", done);
  });
}

/** How a picture file is read and turned into a PNG. */
export interface ImageIo {
  fetchBlob(url: string): Promise<Blob>;
  /** The picture re-encoded as PNG; null when the encoder gives nothing. */
  toPng(picture: Blob): Promise<Blob | null>;
}

async function fetchBlob(url: string): Promise<Blob> {
  const response = await fetch(url);
  if (!response.ok) throw new Error(`Failed to read the image (${response.status})`);
  return response.blob();
}

async function toPngInCanvas(picture: Blob): Promise<Blob | null> {
  // The bytes were already fetched; drawing them from an address of the page's
  // own origin keeps the canvas readable.
  const url = URL.createObjectURL(picture);
  try {
    const image = new Image();
    image.crossOrigin = "anonymous";
    await new Promise<void>((resolve, reject) => {
      image.onload = () => resolve();
      image.onerror = () => reject(new Error("The image could not be decoded"));
      image.src = url;
    });
    const canvas = document.createElement("canvas");
    canvas.width = image.naturalWidth;
    canvas.height = image.naturalHeight;
    const context = canvas.getContext("2d");
    if (!context) throw new Error("Canvas context could not be created");
    context.drawImage(image, 0, 0);
    return await new Promise<Blob | null>((resolve) => canvas.toBlob(resolve, "image/png"));
  } finally {
    URL.revokeObjectURL(url);
  }
}

export const browserImageIo: ImageIo = { fetchBlob, toPng: toPngInCanvas };

/** Puts the picture file on the clipboard as a PNG, converting other formats. */
export async function copyImageFile(
  path: string,
  clipboard: PageClipboard,
  io: ImageIo = browserImageIo,
): Promise<void> {
  const picture = await io.fetchBlob(convertFileSrc(path));
  if (picture.type === "image/png") {
    await clipboard.writePng(picture);
    return;
  }
  const png = await io.toPng(picture);
  if (png) await clipboard.writePng(png);
}

/** The real platform: the host bridge, the opener, the web view's clipboard. */
export function createActionPlatform(showHud: ActionPlatform["showHud"]): ActionPlatform {
  const clipboard: PageClipboard = {
    writeText: (text) => navigator.clipboard.writeText(text),
    writePng: (png) => navigator.clipboard.write([new ClipboardItem({ "image/png": png })]),
  };
  return {
    invoke: (cmd, args) => invoke(cmd, args),
    opener: { openPath, openUrl, revealItemInDir },
    clipboard,
    hideWindow: () => getCurrentWindow().hide(),
    showHud,
    alert: (message) => window.alert(message),
    waitForModifierRelease: (modifier, timeoutMs) => waitForModifierRelease(modifier, timeoutMs),
    copyImage: (path) => copyImageFile(path, clipboard),
  };
}

// ---------------------------------------------------------------------------
// Click actions

/** What a click needs from the root component besides the platform. */
export interface ClickContext extends ActionPlatform {
  isEditMode: boolean;
  /** "Shift" (also when absent), "Control", "Alt" or "None". */
  inverseActionModifier?: string;
  openItemEditor(item: Item): void;
  /** The user profiles. */
  profiles: readonly Pick<Profile, "id">[];
  activeProfileId: string;
  switchProfile(profileId: string): void;
  /**
   * Shows a tab. With `profileId`, that profile becomes the active one first
   * and the profile data is stored with it.
   */
  showTab(tabId: string, profileId?: string): void;
  /** Starts the audio preview with the widget. */
  playAudio?(item: Item): void;
  /** A colour widget's click; true when it completed an action. */
  colorClick?(item: Item): Promise<boolean> | boolean;
}

/** The parts of one click that the branches share. */
interface ClickRun {
  ctx: ClickContext;
  item: Item;
  /** Runs right before a program, file, folder, address or editor opens. */
  beforeLaunch(): Promise<void>;
  /** Keeps the window shown whatever the widget and the modifiers say. */
  keepWindow(): void;
}

const copiedTitle = async ({ ctx, item }: ClickRun): Promise<boolean> => {
  if (!hasText(item.title)) return false;
  await ctx.clipboard.writeText(item.title);
  ctx.showHud("Copied title to clipboard", "Copy");
  return true;
};

/** Runs `action`; a failure is logged and alerted with `describe`'s text. */
async function attempt(
  ctx: ClickContext,
  action: () => Promise<unknown>,
  describe: (message: string) => string,
): Promise<boolean> {
  try {
    await action();
    return true;
  } catch (error) {
    const text = describe(errorMessage(error));
    console.error(text);
    ctx.alert(text);
    return false;
  }
}

const openFailed = (what: string, label: string, target: string) => (message: string) =>
  `Failed to ${what}.\n${label}: ${target}\nError: ${message}`;

async function copyFileToClipboard(ctx: ClickContext, path: string, folder: boolean) {
  const done = await attempt(
    ctx,
    () => ctx.invoke("copy_file_to_clipboard", { path }),
    (message) => `Failed to copy to clipboard: ${message}`,
  );
  if (done) ctx.showHud(folder ? "Copied folder to clipboard" : "Copied file to clipboard", "Copy");
  return done;
}

/** Programs, folders, pictures and web addresses. */
async function targetBranch(run: ClickRun): Promise<boolean> {
  const { ctx, item } = run;
  const action = item.clickAction ?? "open";
  if (action === "none") return false;
  if (action === "copy-title") return copiedTitle(run);
  const target = item.targetPath;
  if (!hasText(target)) {
    throw new Error(
      "Target path or URL is not set. Please edit the item and provide a valid path.",
    );
  }
  switch (action) {
    case "copy":
      if (item.type === "image") {
        const done = await attempt(
          ctx,
          () => ctx.copyImage(target),
          (message) => `Failed to copy image: ${message}`,
        );
        if (done) ctx.showHud("Copied image to clipboard", "Copy");
        return done;
      }
      if (item.type === "url") {
        await ctx.clipboard.writeText(target);
        ctx.showHud("Copied to clipboard", "Copy");
        return true;
      }
      return copyFileToClipboard(ctx, target, item.type === "folder");
    case "open-folder":
      await run.beforeLaunch();
      return attempt(
        ctx,
        () => openInExplorer(target, ctx),
        openFailed("open folder", "Path", target),
      );
    case "open": {
      const p = stripQuotes(target);
      await run.beforeLaunch();
      if (item.type === "url") {
        return attempt(ctx, () => ctx.opener.openUrl(p), openFailed("open URL", "URL", p));
      }
      if (item.type === "folder") {
        return attempt(ctx, () => openInExplorer(p, ctx), openFailed("open folder", "Path", p));
      }
      return attempt(ctx, () => ctx.opener.openPath(p), openFailed("open", "Path", p));
    }
    default:
      return false;
  }
}

async function textBranch(run: ClickRun): Promise<boolean> {
  const { ctx, item } = run;
  const text = item.textContent ?? "";
  switch (item.textAction ?? "copy") {
    case "copy-title":
      return copiedTitle(run);
    case "copy":
      if (text === "") return false;
      await ctx.clipboard.writeText(text);
      ctx.showHud("Copied text to clipboard", "Copy");
      return true;
    case "notepad":
      if (text === "") return false;
      await run.beforeLaunch();
      await ctx.invoke("open_in_notepad", { title: item.title ?? null, text });
      return true;
    case "edit":
      // Inline editing keeps the window, so this never counts as done.
      window.dispatchEvent(new Event(`edit-inline-${item.id}`));
      return false;
    default:
      return false;
  }
}

const profileGone = "The specified profile no longer exists. Please edit the item.";

/** In-app actions; they never hide the window. */
function actionBranch({ ctx, item }: ClickRun): boolean {
  const exists = (id: string) => ctx.profiles.some((p) => p.id === id);
  switch (item.actionType ?? "switch-profile") {
    case "switch-profile":
      if (!item.targetProfileId) ctx.alert("Target profile is not configured for this action.");
      else if (!exists(item.targetProfileId)) ctx.alert(profileGone);
      else ctx.switchProfile(item.targetProfileId);
      break;
    case "switch-tab": {
      if (!item.targetTabId) {
        ctx.alert("Target tab is not configured for this action.");
        break;
      }
      const profileId = item.targetProfileId;
      if (profileId && profileId !== ctx.activeProfileId) {
        if (!exists(profileId)) {
          ctx.alert(profileGone);
          break;
        }
        ctx.showTab(item.targetTabId, profileId);
      } else {
        ctx.showTab(item.targetTabId);
      }
      break;
    }
    case "open-settings":
      ctx.showTab(SETTINGS_TAB_ID);
      break;
  }
  return false;
}

async function audioBranch(run: ClickRun): Promise<boolean> {
  const { ctx, item } = run;
  const action = item.clickAction ?? "open";
  if (action === "none") return false;
  if (action === "preview-audio") {
    // The player needs the window.
    run.keepWindow();
    if (!ctx.playAudio) {
      console.warn("Audio preview is not available");
      return false;
    }
    ctx.playAudio(item);
    return true;
  }
  if (action === "copy-title") return copiedTitle(run);
  if (!hasText(item.targetPath)) {
    throw new Error(
      "Target path is not set. Please edit the item and provide a valid audio file path.",
    );
  }
  const p = stripQuotes(item.targetPath);
  switch (action) {
    case "copy":
      return copyFileToClipboard(ctx, p, false);
    case "open-folder":
      await run.beforeLaunch();
      return attempt(ctx, () => openInExplorer(p, ctx), openFailed("open folder", "Path", p));
    case "open":
      await run.beforeLaunch();
      return attempt(ctx, () => ctx.opener.openPath(p), openFailed("open", "Path", p));
    default:
      return false;
  }
}

async function runBranch(run: ClickRun): Promise<boolean> {
  switch (run.item.type) {
    case "app":
    case "folder":
    case "image":
    case "url":
      return targetBranch(run);
    case "text":
      return textBranch(run);
    case "action":
      return actionBranch(run);
    case "audio":
      return audioBranch(run);
    case "color":
      return (await run.ctx.colorClick?.(run.item)) ?? false;
    default:
      return false;
  }
}

/**
 * A widget click: in Edit Mode it opens the editor, else it runs the
 * widget's action and, when the widget asks for it (inverted by the inverse
 * modifier key), hides the window 150 ms later. Never rejects: every failure
 * ends in an alert.
 */
export async function executeItem(
  item: Item,
  modifiers: ClickModifiers | undefined,
  ctx: ClickContext,
): Promise<void> {
  if (ctx.isEditMode) {
    ctx.openItemEditor(item);
    return;
  }
  const key = ctx.inverseActionModifier ?? "Shift";
  const flag = Object.hasOwn(modifierFlags, key) ? modifierFlags[key] : undefined;
  const inverse =
    key !== "None" && modifiers !== undefined && flag !== undefined && !!modifiers[flag];
  let close = (item.closeAfterAction === true) !== inverse;
  let hideSet = false;
  const hideLater = () => {
    if (hideSet || !close || item.type === "action") return;
    hideSet = true;
    setTimeout(() => {
      ctx.hideWindow().catch((error: unknown) => console.error("Failed to hide window:", error));
    }, HIDE_DELAY_MS);
  };
  const run: ClickRun = {
    ctx,
    item,
    beforeLaunch: async () => {
      if (!inverse) return;
      hideLater();
      await ctx.waitForModifierRelease(key, MODIFIER_RELEASE_TIMEOUT_MS);
    },
    keepWindow: () => {
      close = false;
    },
  };
  let acted: boolean;
  try {
    acted = await runBranch(run);
  } catch (error) {
    console.error("Operation failed:", error);
    ctx.alert(`Operation failed: ${errorMessage(error)}`);
    return;
  }
  if (acted) hideLater();
}

// ---------------------------------------------------------------------------
// Widget list operations

export type OrderAction = "bring-to-front" | "bring-forward" | "send-backward" | "send-to-back";

const orderToasts: Record<OrderAction, string> = {
  "bring-to-front": "Brought to front",
  "bring-forward": "Brought forward",
  "send-backward": "Sent backward",
  "send-to-back": "Sent to back",
};

const isOrderAction = (id: string): id is OrderAction => Object.hasOwn(orderToasts, id);

/**
 * The list with the widget moved in the stacking order (later is drawn on
 * top), or null when it is not in the list or already at that end.
 */
export function reorderItems(
  items: readonly Item[],
  itemId: string,
  action: OrderAction,
): Item[] | null {
  const at = items.findIndex((i) => i.id === itemId);
  if (at < 0) return null;
  const last = items.length - 1;
  const forward = action === "bring-to-front" || action === "bring-forward";
  if (forward ? at === last : at === 0) return null;
  const next = [...items];
  const [moved] = next.splice(at, 1);
  const to = {
    "bring-to-front": last,
    "bring-forward": at + 1,
    "send-backward": at - 1,
    "send-to-back": 0,
  }[action];
  next.splice(to, 0, moved);
  return next;
}

/** A copy of the clipboard's widget on `tabId` at `cell`, with a new id. */
export function pastedWidget(
  clip: WidgetClipboard,
  tabId: string,
  cell: GridCell,
  id: string,
): Item {
  return { ...clip.item, id, tabId, x: cell.x, y: cell.y };
}

/**
 * The list with the edit grid's positions and sizes applied, or null when no
 * entry changes an existing widget (then no undo step is made).
 */
export function applyLayout(items: readonly Item[], layout: readonly LayoutEntry[]): Item[] | null {
  const byId = new Map(layout.map((e) => [e.i, e]));
  const changed = items.some((item) => {
    const e = byId.get(item.id);
    return (
      e !== undefined && (e.x !== item.x || e.y !== item.y || e.w !== item.w || e.h !== item.h)
    );
  });
  if (!changed) return null;
  return items.map((item) => {
    const e = byId.get(item.id);
    return e ? { ...item, x: e.x, y: e.y, w: e.w, h: e.h } : item;
  });
}

// ---------------------------------------------------------------------------
// Menu actions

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

function changeItems(ctx: MenuContext, change: (items: Item[]) => Item[] | null): boolean {
  const items = ctx.getItems();
  const next = change(items);
  if (!next) return false;
  ctx.pushHistory(items);
  ctx.updateAllItems(next);
  return true;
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
  if (!item) return true;
  if (isOrderAction(actionId)) {
    if (changeItems(ctx, (items) => reorderItems(items, item.id, actionId))) {
      ctx.showHud(orderToasts[actionId], "Layers");
    }
    return true;
  }
  const target = hasText(item.targetPath) ? item.targetPath : undefined;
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
      window.dispatchEvent(new Event(`edit-inline-${item.id}`));
      return true;
    case "open":
      // Unlike a click, the menu never hides the window.
      if (!target) await ctx.executeItem(item);
      else if (item.type === "url") {
        await logged("Failed to open URL", () => ctx.opener.openUrl(stripQuotes(target)));
      } else if (item.type === "folder") {
        await logged("Failed to open folder", () => openInExplorer(target, ctx));
      } else {
        await logged("Failed to open", () => ctx.opener.openPath(stripQuotes(target)));
      }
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
        await logged("Failed to open in Notepad", () => ctx.invoke("open_in_notepad", args));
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
      if (hasText(item.title)) await copyText(ctx, item.title, "Copied title to clipboard");
      return true;
    case "copy-image":
      if (target) {
        try {
          await ctx.copyImage(target);
          ctx.showHud("Copied image to clipboard", "Copy");
        } catch (error) {
          console.error("Failed to copy image:", error);
          ctx.alert(`Failed to copy image: ${errorMessage(error)}`);
        }
      }
      return true;
    case "copy-file":
      if (target) {
        try {
          await ctx.invoke("copy_file_to_clipboard", { path: target });
          const folder = item.type === "folder";
          ctx.showHud(folder ? "Copied folder to clipboard" : "Copied file to clipboard", "Copy");
        } catch (error) {
          console.error("Failed to copy to clipboard:", error);
          ctx.alert(`Failed to copy to clipboard: ${errorMessage(error)}`);
        }
      }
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
