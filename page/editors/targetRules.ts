// How a widget's target is read from what the user drops, types or picks:
// file kinds by extension, the name of a path, where a file chooser starts,
// the chooser filters, and the link carried by a drag from another program.
import type { DialogFilter } from "../shell/dialog";
import type { ItemType } from "../data/profiles";
import { isBareProgramName, stripQuotes } from "../board/paths";

export const PROGRAM_EXTENSIONS = [".exe", ".bat", ".cmd"] as const;
export const IMAGE_EXTENSIONS = [".png", ".jpg", ".jpeg", ".gif", ".webp", ".bmp", ".ico"] as const;
export const AUDIO_EXTENSIONS = [".mp3", ".wav", ".ogg", ".flac", ".m4a", ".aac", ".wma"] as const;

const endsWithAny = (path: string, endings: readonly string[]) => {
  const lower = path.toLowerCase();
  return endings.some((e) => lower.endsWith(e));
};

/** The last component of a path (after "\" or "/") without its last extension. */
export function nameOfPath(path: string): string {
  const last = path.split(/[\\/]/).pop() ?? "";
  return last.replace(/\.[^./]+$/, "");
}

/**
 * The widget type a dropped path makes: a folder for a directory, else by
 * extension; any other file keeps the current type.
 */
export function typeForDroppedPath(
  path: string,
  isDirectory: boolean,
  current: ItemType,
): ItemType {
  if (isDirectory) return "folder";
  if (endsWithAny(path, PROGRAM_EXTENSIONS)) return "app";
  if (endsWithAny(path, IMAGE_EXTENSIONS)) return "image";
  if (endsWithAny(path, AUDIO_EXTENSIONS)) return "audio";
  return current;
}

/** Whether a dragged link names a picture rather than a page. */
export function isImageLink(link: string): boolean {
  const lower = link.toLowerCase();
  return endsWithAny(lower, [...IMAGE_EXTENSIONS, ".svg"]) || lower.includes("imgurl=");
}

/**
 * Where the target's file chooser starts: a folder target itself, another
 * target's folder; nowhere in particular for an empty target or a bare
 * program name.
 */
export function startFolderFor(targetPath: string, type: ItemType): string | undefined {
  const trimmed = targetPath.trim();
  if (trimmed === "") return undefined;
  const p = stripQuotes(trimmed);
  if (p === "" || isBareProgramName(p)) return undefined;
  if (type === "folder") return p;
  const cut = Math.max(p.lastIndexOf("\\"), p.lastIndexOf("/"));
  return cut > 0 ? p.slice(0, cut) : p;
}

/** Every file: offered beside filters that name Windows-only kinds of file. */
export const ALL_FILES_FILTER: DialogFilter = { name: "All files", extensions: ["*"] };

/** The target chooser's filters for a widget type (a folder chooser has none). */
export function targetFilters(type: ItemType): DialogFilter[] {
  switch (type) {
    case "app":
      return [{ name: "Executable", extensions: ["exe", "bat", "cmd"] }, ALL_FILES_FILTER];
    case "image":
      return [{ name: "Image", extensions: ["png", "jpg", "jpeg", "gif", "webp", "ico"] }];
    case "audio":
      return [{ name: "Audio", extensions: ["mp3", "wav", "ogg", "flac", "m4a", "aac", "wma"] }];
    default:
      return [];
  }
}

export const ICON_FILTER: DialogFilter = {
  name: "Icon / Image",
  extensions: ["png", "ico", "svg", "jpg", "jpeg", "webp"],
};

/** The chooser's answer as one path, or none. */
export function chosenPath(answer: string | string[] | null | undefined): string | null {
  if (typeof answer === "string") return answer;
  if (Array.isArray(answer) && typeof answer[0] === "string") return answer[0];
  return null;
}

/** The part of a chosen program's path after its last "\", then its last "/". */
export function programFileName(path: string): string {
  const afterBackslash = path.slice(path.lastIndexOf("\\") + 1);
  return afterBackslash.slice(afterBackslash.lastIndexOf("/") + 1);
}

const SCHEME = /^([a-z][a-z0-9+.-]*):/i;
const ADDRESS = /^[a-z][a-z0-9+.-]*:\/\//i;
/** Schemes a widget may open: web pages and files. */
const ALLOWED_SCHEMES = new Set(["http", "https", "file"]);

/**
 * Whether a target may be stored: a path or bare name (no scheme; a drive
 * letter such as "C:" is not one), or a web or file address. Script and
 * data links and every other scheme are refused.
 */
export function isAllowedTarget(target: string): boolean {
  const scheme = SCHEME.exec(target.trim())?.[1];
  if (!scheme || scheme.length === 1) return true;
  return ALLOWED_SCHEMES.has(scheme.toLowerCase());
}

/** The texts a drag from another program carries, each trimmed. */
export interface DroppedTexts {
  uriList: string;
  url: string;
  plain: string;
  html: string;
}

/** What a drop of a link, picture or text gives. */
export interface DroppedLink {
  /** The address; none when the drop carries no usable link. */
  link: string | null;
  /** The link's own text (an anchor's text or a picture's description). */
  linkText: string;
  plain: string;
}

/**
 * The link of a drop: the first real line of its URI list, else its URL,
 * else the first anchor or picture of its HTML, else plain text that is an
 * address. Links a widget may not open count as none.
 */
export function linkFromDrop(texts: DroppedTexts, parse: (html: string) => Document): DroppedLink {
  const firstLine = texts.uriList
    .split(/\r?\n/)
    .map((line) => line.trim())
    .find((line) => line !== "" && !line.startsWith("#"));
  let link = firstLine ?? (texts.url || "");
  let linkText = "";
  if (texts.html) {
    try {
      const doc = parse(texts.html);
      const anchor = doc.querySelector("a");
      if (anchor) {
        const href = (anchor.getAttribute("href") ?? "").trim();
        if (!link) link = href;
        linkText = (anchor.textContent ?? "").trim();
      }
      const picture = doc.querySelector("img");
      if (picture) {
        const src = (picture.getAttribute("src") ?? "").trim();
        if (!link || !isAllowedTarget(link)) link = src;
        if (!linkText) linkText = (picture.getAttribute("alt") ?? "").trim();
      }
    } catch (error) {
      console.warn("[ItemEditorDialog] Error parsing dropped HTML:", error);
    }
  }
  if (!link && ADDRESS.test(texts.plain)) link = texts.plain;
  const usable = link !== "" && isAllowedTarget(link);
  return { link: usable ? link : null, linkText, plain: texts.plain };
}

/** Reads the four texts of a drop's data transfer. */
export function droppedTexts(transfer: Pick<DataTransfer, "getData">): DroppedTexts {
  const read = (type: string) => {
    try {
      return (transfer.getData(type) || "").trim();
    } catch {
      return "";
    }
  };
  return {
    uriList: read("text/uri-list"),
    url: read("URL"),
    plain: read("text/plain"),
    html: read("text/html"),
  };
}
