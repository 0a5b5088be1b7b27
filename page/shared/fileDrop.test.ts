import { describe, expect, it } from "vitest";
import { isFileDrop, type DropTransfer } from "./fileDrop";

const transfer = (types: string[], data: Record<string, string> = {}, files = 0): DropTransfer => ({
  types,
  getData: (type: string) => data[type] ?? "",
  files: { length: files },
});
const uriList = (list: string, more: string[] = []) =>
  transfer(["text/uri-list", ...more], { "text/uri-list": list });

describe("isFileDrop", () => {
  // [case, transfer, the window's answer, the item editor's answer]
  it.each<[string, DropTransfer, boolean, boolean]>([
    // What the web view shows the page of a file manager's drag: the list hidden.
    [
      "a hidden URI list",
      transfer(["text/uri-list", "text/html"], { "text/html": "<a>x</a>" }),
      true,
      false,
    ],
    ["an empty URI list", uriList(""), true, false],
    ["file URIs", uriList("# c\r\nfile:///a\r\n"), true, true],
    ["file URIs on CRLF lines", uriList("file:///a.txt\r\nfile:///b.txt"), true, true],
    ["a file URI and a web link", uriList("file:///a\nhttps://a"), true, false],
    ["file URIs with HTML", uriList("file:///a", ["text/html"]), true, false],
    [
      "a browser link",
      uriList("https://example.org/\r\n", ["text/plain", "text/html"]),
      false,
      false,
    ],
    ["a web link", uriList("https://a"), false, false],
    ["plain text", transfer(["text/plain"], { "text/plain": "hello" }), false, false],
    ["files without a list", transfer(["Files"], {}, 2), true, true],
    ["the Files type alone", transfer(["Files"]), true, true],
    ["files with HTML", transfer(["Files", "text/html"], {}, 2), false, false],
    ["nothing", transfer([]), false, false],
  ])("%s", (_, t, window, editor) => {
    expect(isFileDrop(t, "any-file-uri")).toBe(window);
    expect(isFileDrop(t, "only-file-uris")).toBe(editor);
  });
});
