// Whether a drop brings local files, which the host reports itself (with
// their paths, through its drop event) and the page must leave to it.

/** What a drop's data transfer shows the page. */
export interface DropTransfer {
  readonly types: readonly string[];
  getData(type: string): string;
  readonly files?: { readonly length: number };
}

const URI_LIST = "text/uri-list";

/** The lines of a URI list that name something: no blanks, no "#" comments. */
export function uriListLines(text: string): string[] {
  return text
    .split("\n")
    .map((line) => line.trim())
    .filter((line) => line !== "" && !line.startsWith("#"));
}

const isFileUri = (line: string) => /^file:/i.test(line);

/**
 * Whether `transfer` is a drop of files. Without a URI list, it is one when
 * it carries files and no HTML. With one:
 * - `"any-file-uri"` (the window): the host's own test, a list with a file:
 *   URI in it; the web view hides every URI of a list that names a local
 *   file, so a list that reads as empty is one too, HTML or not;
 * - `"only-file-uris"` (the item editor, which takes links from drops
 *   itself): a list of nothing but file: URIs, and no HTML.
 */
export function isFileDrop(
  transfer: DropTransfer,
  rule: "any-file-uri" | "only-file-uris",
): boolean {
  const { types } = transfer;
  const hasHtml = types.includes("text/html");
  if (!types.includes(URI_LIST)) {
    const carriesFiles = types.includes("Files") || (transfer.files?.length ?? 0) > 0;
    return carriesFiles && !hasHtml;
  }
  if (rule === "only-file-uris" && hasHtml) return false;
  const lines = uriListLines(transfer.getData(URI_LIST));
  return rule === "any-file-uri"
    ? lines.length === 0 || lines.some(isFileUri)
    : lines.length > 0 && lines.every(isFileUri);
}
