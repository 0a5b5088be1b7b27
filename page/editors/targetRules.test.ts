import { describe, expect, it, vi } from "vitest";
import type { ItemType } from "../data/profiles";
import {
  linkFromDrop,
  nameOfPath,
  programFileName,
  startFolderFor,
  targetFilters,
  typeForDroppedPath,
  type DroppedTexts,
} from "./targetRules";

describe("dropped paths", () => {
  it.each<[string, boolean, ItemType, ItemType, string]>([
    ["/home/me/Music/Song.MP3", false, "app", "audio", "Song"],
    ["/home/me/Projects", true, "app", "folder", "Projects"],
    ["C:\\Games\\run.exe", false, "url", "app", "run"],
    ["/pics/cat.jpeg", false, "app", "image", "cat"],
    ["/notes/readme.txt", false, "text", "text", "readme"],
    ["/bin/tool.tar.gz", false, "folder", "folder", "tool.tar"],
    ["/home/me/notes.v2.odt", false, "app", "app", "notes.v2"],
  ])("%s (directory %s, was %s) makes %s named %s", (path, dir, current, type, name) => {
    expect(typeForDroppedPath(path, dir, current)).toBe(type);
    expect(nameOfPath(path)).toBe(name);
  });
});

describe("where the target chooser starts", () => {
  it.each<[string, ItemType, string | undefined]>([
    ["", "app", undefined],
    ["   ", "app", undefined],
    ["gedit", "app", undefined],
    ['"notepad.exe"', "app", undefined],
    ["/usr/bin/gedit", "app", "/usr/bin"],
    ["C:\\Tools\\a.exe", "app", "C:\\Tools"],
    ["/home/me/Music", "folder", "/home/me/Music"],
    ["/file", "image", "/file"],
  ])("%j for %s starts in %j", (target, type, start) => {
    expect(startFolderFor(target, type)).toBe(start);
  });

  it("offers every file beside the program filter", () => {
    expect(targetFilters("app").map((f) => f.name)).toEqual(["Executable", "All files"]);
    expect(targetFilters("folder")).toEqual([]);
    expect(programFileName("/usr/bin/gedit")).toBe("gedit");
    expect(programFileName("C:\\Apps\\app.exe")).toBe("app.exe");
  });
});

const texts = (t: Partial<DroppedTexts>): DroppedTexts => ({
  uriList: "",
  url: "",
  plain: "",
  html: "",
  ...t,
});
const parse = (html: string) => new DOMParser().parseFromString(html, "text/html");

describe("links dragged from other programs", () => {
  it.each<[string, Partial<DroppedTexts>, string | null, string]>([
    [
      "a browser link",
      {
        uriList: "# comment\nhttps://example.com/page\nhttps://other",
        html: '<a href="https://x">Example Page</a>',
      },
      "https://example.com/page",
      "Example Page",
    ],
    ["a URL alone", { url: "https://a.b/" }, "https://a.b/", ""],
    [
      "a picture from a page",
      { html: '<img src="https://a.b/cat.png" alt="Cat">' },
      "https://a.b/cat.png",
      "Cat",
    ],
    [
      "a picture inside a script link",
      { html: '<a href="javascript:void(0)">x</a><img src="https://a.b/p.svg">' },
      "https://a.b/p.svg",
      "x",
    ],
    ["plain text that is an address", { plain: "HTTP://Example.com" }, "HTTP://Example.com", ""],
    ["plain words", { plain: "just words" }, null, ""],
    ["a script link", { uriList: "javascript:alert(1)" }, null, ""],
    ["a script link as text", { plain: "javascript://%0aalert(1)" }, null, ""],
    ["a data address", { url: "data:text/html,<b>x</b>" }, null, ""],
    ["a mail link", { uriList: "mailto:someone@example.com" }, "mailto:someone@example.com", ""],
    ["a telephone link", { url: "tel:+15550100" }, "tel:+15550100", ""],
    ["a link of another scheme", { url: "ftp://example.com/a" }, "ftp://example.com/a", ""],
    [
      "a picture held by the page itself",
      { uriList: "blob:https://a.b/1", html: '<img src="https://a.b/p.png" alt="P">' },
      "https://a.b/p.png",
      "P",
    ],
    [
      "a picture inline in its page",
      { html: '<img src="data:image/png;base64,AA" alt="P">' },
      null,
      "P",
    ],
  ])("%s", (_, t, link, linkText) => {
    expect(linkFromDrop(texts(t), parse)).toEqual({ link, linkText, plain: t.plain ?? "" });
  });

  it("goes on without the HTML when it cannot be read", () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    const broken = () => {
      throw new Error("bad");
    };
    expect(linkFromDrop(texts({ html: "<a>", plain: "https://a" }), broken).link).toBe("https://a");
    expect(warn).toHaveBeenCalledWith(
      "[ItemEditorDialog] Error parsing dropped HTML:",
      expect.any(Error),
    );
    warn.mockRestore();
  });
});
