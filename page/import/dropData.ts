// The link or text a drop on the window holds, read from its data transfer,
// with a title when the drag source named one.
import { uriListLines } from "../shared/fileDrop";

/** Reads one type of the transfer ("" when it has none). */
export type TransferReader = (type: string) => string;

const URI_LIST = "text/uri-list";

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
