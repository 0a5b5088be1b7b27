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
/**
 * Schemes that are never a target: they run script, carry their content in
 * the address itself, or point inside the web engine rather than at
 * something on the system.
 */
const UNSAFE_SCHEMES = new Set(["javascript", "data", "vbscript", "blob", "about"]);

/** The text without the blanks and control characters it starts with. */
function withoutLeadingControls(text: string): string {
  let start = 0;
  while (start < text.length && text.charCodeAt(start) <= 0x20) start += 1;
  return text.slice(start);
}

/** Why a target cannot be stored, or null when it can. */
export type TargetProblem = "unsafe" | "malformed" | null;

/**
 * Whether a target may be stored. A path or a bare name has no scheme (a
 * drive letter such as "C:" is not one) and may always be stored. An
 * address may be stored unless its scheme is unsafe or it is not an address
 * at all (nothing after the scheme, or text no address parser reads); which
 * schemes actually open is the opener's decision when the widget is used.
 * The scheme is read as an address parser reads it, which ignores tabs and
 * line breaks anywhere and blanks and control characters at the start.
 */
export function targetProblem(target: string): TargetProblem {
  const address = withoutLeadingControls(target.replace(/[\t\n\r]/g, ""));
  const scheme = SCHEME.exec(address)?.[1];
  if (!scheme || scheme.length === 1) return null;
  if (UNSAFE_SCHEMES.has(scheme.toLowerCase())) return "unsafe";
  if (
    address
      .slice(scheme.length + 1)
      .replace(/^\/+/, "")
      .trim() === ""
  )
    return "malformed";
  try {
    new URL(address);
  } catch {
    return "malformed";
  }
  return null;
}

/** The text that tells why a target cannot be stored, or null when it can. */
export function targetProblemText(target: string): string | null {
  switch (targetProblem(target)) {
    case "unsafe":
      return `"${target}" cannot be a widget's target: script, data, blob and about addresses are never opened.`;
    case "malformed":
      return `"${target}" cannot be a widget's target: it is not a complete address.`;
    default:
      return null;
  }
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
 * address. Links that cannot be a target count as none.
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
        if (!link || targetProblem(link) !== null) link = src;
        if (!linkText) linkText = (picture.getAttribute("alt") ?? "").trim();
      }
    } catch (error) {
      console.warn("[ItemEditorDialog] Error parsing dropped HTML:", error);
    }
  }
  if (!link && ADDRESS.test(texts.plain)) link = texts.plain;
  const usable = link !== "" && targetProblem(link) === null;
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
