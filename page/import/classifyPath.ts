// What a dropped or pasted path becomes in the batch import: its name, its
// extension and the widget type it suggests, the order of the list, and the
// widgets built from the chosen paths.
import { createItemId, type Item } from "../data/profiles";

export type BatchItemType = "app" | "folder" | "image" | "audio";

export interface PathEntry {
  /** The path; a Windows-style path with every "/" turned into "\". */
  fullPath: string;
  /** The last part of the path; the whole path when that is empty (a root). */
  fileName: string;
  /** Lower case, without the dot; "" when there is none. */
  ext: string;
  nameWithoutExt: string;
  inferredType: BatchItemType;
}

const IMAGE_EXTENSIONS = new Set(["png", "jpg", "jpeg", "gif", "webp", "bmp", "ico", "svg"]);
const APP_EXTENSIONS = new Set(["exe", "bat", "cmd", "msi", "lnk", "ps1"]);
const AUDIO_EXTENSIONS = new Set(["mp3", "wav", "ogg", "flac", "m4a", "aac", "wma"]);

/** A path written the Windows way: a drive letter, or a backslash in it. */
const isWindowsStyle = (path: string) => /^[a-zA-Z]:/.test(path) || path.includes("\\");

export function typeForExtension(ext: string): BatchItemType {
  if (IMAGE_EXTENSIONS.has(ext)) return "image";
  if (APP_EXTENSIONS.has(ext)) return "app";
  if (AUDIO_EXTENSIONS.has(ext)) return "audio";
  return ext === "" ? "folder" : "app";
}

/** Splits a path and guesses its widget type from the extension. */
export function classifyPath(path: string): PathEntry {
  // POSIX paths stay as they are; only Windows-style ones are normalised.
  const fullPath = isWindowsStyle(path) ? path.replace(/\//g, "\\") : path;
  const cut = Math.max(fullPath.lastIndexOf("\\"), fullPath.lastIndexOf("/"));
  const fileName = fullPath.slice(cut + 1) || path;
  const dot = fileName.lastIndexOf(".");
  const hasExt = dot > 0;
  const ext = hasExt ? fileName.slice(dot + 1).toLowerCase() : "";
  return {
    fullPath,
    fileName,
    ext,
    nameWithoutExt: hasExt ? fileName.slice(0, dot) : fileName,
    inferredType: typeForExtension(ext),
  };
}

/**
 * The POSIX paths classified as folders only for want of an extension: on
 * Linux programs and many other files have none, so the host is asked which
 * of these really are folders.
 */
export function extensionlessPosixPaths(entries: readonly PathEntry[]): string[] {
  return entries.filter((e) => e.ext === "" && !isWindowsStyle(e.fullPath)).map((e) => e.fullPath);
}

export type BatchSort = "name-asc" | "name-desc" | "ext-asc" | "original";

// Digit runs compare as numbers (file2 before file10); case and accents do not count.
const collator = new Intl.Collator(undefined, { numeric: true, sensitivity: "base" });

export function sortEntries(entries: readonly PathEntry[], sort: BatchSort): PathEntry[] {
  const list = [...entries];
  switch (sort) {
    case "name-asc":
      return list.sort((a, b) => collator.compare(a.fileName, b.fileName));
    case "name-desc":
      return list.sort((a, b) => collator.compare(b.fileName, a.fileName));
    case "ext-asc":
      return list.sort(
        (a, b) => collator.compare(a.ext, b.ext) || collator.compare(a.fileName, b.fileName),
      );
    default:
      return list;
  }
}

export interface BatchOptions {
  tabId: string;
  /** The type of every widget, or "auto" for each entry's own. */
  itemType: BatchItemType | "auto";
  width: number;
  height: number;
  startX: number;
  startY: number;
  perRow: number;
  iconPosition: "above" | "beside";
  iconType: "auto" | "none";
  /** The click action chosen for each type. */
  actions: Record<BatchItemType, string>;
  now?: number;
  random?: () => number;
}

export const effectiveType = (entry: PathEntry, itemType: BatchOptions["itemType"]) =>
  itemType === "auto" ? entry.inferredType : itemType;

/**
 * One widget for each entry, in order, laid out row by row from the start
 * cell, `perRow` to a row and each `width` x `height` cells.
 */
export function buildBatchItems(entries: readonly PathEntry[], o: BatchOptions): Item[] {
  const now = o.now ?? Date.now();
  const perRow = Math.max(1, o.perRow);
  return entries.map((entry, i) => {
    const type = effectiveType(entry, o.itemType);
    const item: Item = {
      id: createItemId({ index: i, digits: 9, now, random: o.random }),
      tabId: o.tabId,
      type,
      title: entry.nameWithoutExt,
      targetPath: entry.fullPath,
      clickAction: o.actions[type],
      preloadImage: false,
      x: Math.max(0, o.startX + (i % perRow) * o.width),
      y: Math.max(0, o.startY + Math.floor(i / perRow) * o.height),
      w: o.width,
      h: o.height,
    };
    if (type !== "image") {
      item.iconPosition = o.iconPosition;
      item.iconType = o.iconType;
    }
    return item;
  });
}
