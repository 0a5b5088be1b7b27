import { describe, expect, it, vi } from "vitest";
import { extractDroppedText } from "./dropData";

const reader = (data: Record<string, string>) => (type: string) => data[type] ?? "";

describe("extractDroppedText", () => {
  it.each<[string, Record<string, string>, string, string | undefined]>([
    [
      "a browser link gives the address and the anchor's text",
      {
        "text/uri-list": "https://example.org/a\r\n",
        "text/html": '<a href="https://example.org/a">Example site</a>',
        "text/plain": "https://example.org/a",
      },
      "https://example.org/a",
      "Example site",
    ],
    [
      "a URI list's comments are skipped",
      { "text/uri-list": "# from the browser\r\n\r\nhttps://x.org/b\r\nhttps://x.org/c" },
      "https://x.org/b",
      undefined,
    ],
    [
      "the URL type when there is no list",
      { URL: "https://x.org/u" },
      "https://x.org/u",
      undefined,
    ],
    [
      "a picture without a link gives its source and alternative text",
      { "text/html": '<p><img src=" https://img.org/p.png " alt=" A cat "></p>' },
      "https://img.org/p.png",
      "A cat",
    ],
    [
      "a script link around a picture gives the picture",
      { "text/html": '<a href="javascript:alert(1)"><img src="https://img.org/q.png"></a>' },
      "https://img.org/q.png",
      undefined,
    ],
    [
      "a script link alone is no link",
      { "text/html": '<a href="JavaScript:alert(1)">Click</a>', "text/plain": "Click" },
      "Click",
      undefined,
    ],
    [
      "an image search result gives the picture's own address",
      {
        "text/uri-list":
          "https://www.google.com/imgres?imgurl=https%3A%2F%2Fpics.org%2Fa.jpg&imgrefurl=x",
      },
      "https://pics.org/a.jpg",
      undefined,
    ],
    ["plain text without a scheme", { "text/plain": "  buy milk  " }, "buy milk", undefined],
    [
      "plain text that is an address",
      { "text/plain": "ftp://files.org/x" },
      "ftp://files.org/x",
      undefined,
    ],
    [
      "a link's plain text title",
      { "text/uri-list": "https://x.org/", "text/plain": "Docs" },
      "https://x.org/",
      "Docs",
    ],
    ["nothing", {}, "", undefined],
  ])("%s", (_, data, text, title) => {
    const got = extractDroppedText(reader(data));
    expect(got.text).toBe(text);
    expect(got.title).toBe(title);
  });

  it("parses dropped HTML without running or loading anything", () => {
    const onerror = vi.fn();
    (window as unknown as { __dropped?: () => void }).__dropped = onerror;
    const got = extractDroppedText(
      reader({
        "text/html":
          '<img src="https://img.org/z.png" onerror="window.__dropped()"><script>window.__dropped()</script>',
      }),
    );
    expect(got.text).toBe("https://img.org/z.png");
    expect(onerror).not.toHaveBeenCalled();
  });
});
