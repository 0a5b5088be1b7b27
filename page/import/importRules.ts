// The import's decisions that need no component: where a paste goes, when
// imports wait, the cell a dropped file starts from, the confirmations shown,
// and whether a pasted picture's file is still used elsewhere.
import type { GridCell, GridConfig } from "../board/grid";
import { defaultGridConfig } from "../board/grid";
import type { GridArea } from "../board/gridCell";
import { SETTINGS_TAB_ID, type Item, type Profile } from "../data/profiles";
import { MAX_ITEM_CELL } from "../settings/backup";
import { isDialogOpen } from "../shared/featureDialogs";

/** What `inspect_clipboard` reports. */
export interface ClipboardInfo {
  content_type: "files" | "image" | "text" | "empty";
  files: string[] | null;
  text: string | null;
}

export type PasteRoute =
  | { kind: "files"; paths: string[] }
  | { kind: "image" }
  | { kind: "text"; text: string }
  | { kind: "nothing" };

/** Which dialog a clipboard's content opens. Blank text opens none. */
export function routeClipboard(info: ClipboardInfo | null | undefined): PasteRoute {
  if (!info) return { kind: "nothing" };
  if (info.content_type === "files" && Array.isArray(info.files) && info.files.length > 0) {
    return { kind: "files", paths: info.files.filter((p) => typeof p === "string") };
  }
  if (info.content_type === "image") return { kind: "image" };
  if (info.content_type === "text" && typeof info.text === "string" && info.text.trim() !== "") {
    return { kind: "text", text: info.text };
  }
  return { kind: "nothing" };
}

/** Why a paste ended with nothing, where the host had nothing to say. */
export const NOTHING_TO_PASTE = "Nothing to paste: the clipboard holds no files, picture or text";
export const PICTURE_GONE = "Nothing was pasted: the picture is no longer on the clipboard";
/** The guide is rebuilt from scratch and never stored: a pasted widget would be lost there. */
export const NO_PASTE_IN_GUIDE =
  "Nothing was pasted: the guide keeps no widgets. Return to your board to paste.";

/** How far a picture paste has come, as the host reports it. */
export interface PasteProgress {
  received?: unknown;
  total?: unknown;
  saving?: unknown;
}

/** The notice shown while a long picture paste goes on. */
export function pasteProgressText(progress: PasteProgress | null | undefined): string {
  if (progress?.saving === true) return "Saving the picture\u2026";
  const received = typeof progress?.received === "number" ? progress.received : 0;
  const total = typeof progress?.total === "number" ? progress.total : 0;
  if (total > 0) {
    const percent = Math.min(100, Math.floor((received / total) * 100));
    return `Receiving the picture\u2026 ${percent}%`;
  }
  return `Receiving the picture\u2026 ${(received / (1024 * 1024)).toFixed(1)} MB`;
}

/**
 * The most paths one batch import takes. Laid out one a row, as the dialog
 * allows, they fill the rows a board keeps (a widget starts at most at row
 * MAX_ITEM_CELL); a longer list is far more than a board can show, and
 * listing it would only keep the page busy.
 */
export const MAX_BATCH_PATHS = MAX_ITEM_CELL;

/** Why a list of `count` paths is not imported, or null when it is taken. */
export const batchRefusal = (count: number): string | null =>
  count > MAX_BATCH_PATHS
    ? `Too many files to import (${count}). At most ${MAX_BATCH_PATHS} can be added at once.`
    : null;

/**
 * Imports wait while the settings page is shown or any of the editor and
 * import dialogs is open.
 */
export const isImportBlocked = (activeTabId: string, slots: readonly unknown[]): boolean =>
  activeTabId === SETTINGS_TAB_ID || slots.some(isDialogOpen);

/** The confirmation after a text paste, by the new widget's type: [message, icon]. */
export function addedTextToast(type: Item["type"]): [string, string] {
  switch (type) {
    case "url":
      return ["Added URL widget", "Globe"];
    case "app":
      return ["Added App widget", "FileText"];
    case "folder":
      return ["Added Folder widget", "FileText"];
    case "image":
      return ["Added Image widget", "FileText"];
    default:
      return ["Added Text widget", "FileText"];
  }
}

export const addedBatchToast = (count: number) => `Added ${count} widget${count > 1 ? "s" : ""}`;

/**
 * The cell a drop of files starts from: the drop point (device pixels of the
 * window, `pixelRatio` device pixels a page pixel) on the grid. Unlike a
 * pointer's cell, a point beyond the grid is held to its nearest cell.
 */
export function dropStartCell(
  position: { x: number; y: number },
  pixelRatio: number,
  area: GridArea,
  config: GridConfig,
): GridCell {
  const ratio = Number.isFinite(pixelRatio) && pixelRatio > 0 ? pixelRatio : 1;
  const step = config.slotSize + config.gap;
  const left = position.x / ratio - area.left;
  const top = position.y / ratio - area.top;
  const columns = Math.max(config.cols, defaultGridConfig.minCols);
  const x = Math.floor((left - config.paddingX) / step);
  const y = Math.floor((top - config.paddingY) / step);
  return {
    x: Number.isFinite(x) ? Math.max(0, Math.min(x, columns - 1)) : 0,
    y: Number.isFinite(y) ? Math.max(0, y) : 0,
  };
}

/**
 * Whether a widget other than `item` still shows the file of `item`: in the
 * common tab or any profile. Such a file must not go to the trash.
 */
export function isFileSharedElsewhere(
  item: Item,
  commonItems: readonly Item[],
  profiles: readonly Profile[],
): boolean {
  const path = item.targetPath;
  if (!path) return false;
  const all = [...commonItems, ...profiles.flatMap((p) => p.items)];
  return all.some((other) => other.id !== item.id && other.targetPath === path);
}
