// What a drop on the window carries, read from its data transfer: whether it
// is a drop of files (which the host reports with their paths) and otherwise
// the link or text it holds, with a title when the drag source named one.

/** Reads one type of the transfer ("" when it has none). */
export type TransferReader = (type: string) => string;

const URI_LIST = "text/uri-list";

/** The lines of a URI list that name something: no blanks, no "#" comments. */
export function uriListLines(text: string): string[] {
  return text
    .split("\n")
    .map((line) => line.trim())
    .filter((line) => line !== "" && !line.startsWith("#"));
}

/**
 * Whether the drop carries local files, the same test the host applies
 * before it reports a drop: a URI list with a file: URI in it. The web view
 * hides every URI of a list that names a local file, so a URI list that
 * reads as empty is one too.
 */
export function isFileDrop(types: readonly string[], read: TransferReader, fileCount = 0): boolean {
  if (types.includes(URI_LIST)) {
    const lines = uriListLines(read(URI_LIST));
    return lines.length === 0 || lines.some((line) => /^file:/i.test(line));
  }
  return fileCount > 0 && !types.includes("text/html");
}

/** A letter, then letters, digits, "+", "." or "-", then "://". */
export const hasUrlScheme = (text: string) => /^[a-z][a-z0-9+.-]*:\/\//i.test(text);

// Script addresses run code instead of naming a resource.
const isScriptUrl = (text: string) => /^\s*javascript:/i.test(text);

// Result links of image searches wrap the picture's own address.
const IMAGE_SEARCH_HOSTS = ["google.", "bing.com", "duckduckgo.com", "yandex."];

function unwrapImageSearch(link: string): string {
  if (!link.includes("imgres") || !IMAGE_SEARCH_HOSTS.some((h) => link.includes(h))) return link;
  try {
    const inner = new URL(link).searchParams.get("imgurl");
    return inner ? inner : link;
  } catch {
    return link;
  }
}

export interface DroppedText {
  /** The address or text for the new widget ("" when the drop holds none). */
  text: string;
  /** A title the drag source gave with it. */
  title?: string;
  /** What was found, for the log. */
  link: string;
  linkTitle: string;
  plainText: string;
}

/**
 * The link or text of a drop. A link comes from the URI list, else the URL
 * type, else the first anchor or picture of the HTML (parsed inertly: nothing
 * of it runs or loads), else a plain text that starts with a scheme. A
 * script address is never taken as a link.
 */
export function extractDroppedText(read: TransferReader): DroppedText {
  const get = (type: string) => read(type).trim();
  const uriList = get(URI_LIST);
  const url = get("URL");
  const plainText = get("text/plain");
  const html = get("text/html");

  let link = uriListLines(uriList)[0] ?? "";
  let linkTitle = "";
  if (!link && url) link = url;
  if (html) {
    try {
      const doc = new DOMParser().parseFromString(html, "text/html");
      const anchor = doc.querySelector("a");
      if (anchor) {
        const href = (anchor.getAttribute("href") ?? "").trim();
        if (!link && href) link = href;
        const anchorText = (anchor.textContent ?? "").trim();
        if (anchorText) linkTitle = anchorText;
      }
      const image = doc.querySelector("img");
      if (image) {
        const src = (image.getAttribute("src") ?? "").trim();
        if (src && (!link || isScriptUrl(link))) link = src;
        const alt = (image.getAttribute("alt") ?? "").trim();
        if (alt && !linkTitle) linkTitle = alt;
      }
    } catch (error) {
      console.warn("[LMX DragDrop] Error parsing HTML transfer:", error);
    }
  }
  link = unwrapImageSearch(link);
  if (isScriptUrl(link)) link = "";
  if (!link && hasUrlScheme(plainText)) link = plainText;

  if (!link) return { text: plainText, link, linkTitle, plainText };
  let title: string | undefined;
  if (linkTitle && linkTitle !== link) {
    title = linkTitle;
  } else if (plainText && plainText !== link && !hasUrlScheme(plainText)) {
    title = plainText;
  }
  return { text: link, title, link, linkTitle, plainText };
}
