import { describe, expect, it } from "vitest";
import { normalizeGridConfig } from "../board/grid";
import type { Item } from "../data/profiles";
import { guessTextType } from "./guessTextType";
import {
  addedBatchToast,
  addedTextToast,
  dropStartCell,
  isFileSharedElsewhere,
  isImportBlocked,
  routeClipboard,
  type ClipboardInfo,
} from "./importRules";

const info = (
  content_type: ClipboardInfo["content_type"],
  files: string[] | null,
  text: string | null,
) => ({
  content_type,
  files,
  text,
});

describe("routeClipboard", () => {
  it.each<[string, ClipboardInfo | null, ReturnType<typeof routeClipboard>]>([
    ["files", info("files", ["/a", "/b"], null), { kind: "files", paths: ["/a", "/b"] }],
    ["no files after all", info("files", [], null), { kind: "nothing" }],
    ["a picture", info("image", null, null), { kind: "image" }],
    ["text, untrimmed", info("text", null, "  hi\n"), { kind: "text", text: "  hi\n" }],
    ["blank text", info("text", null, " \n\t "), { kind: "nothing" }],
    ["empty", info("empty", null, null), { kind: "nothing" }],
    ["no answer", null, { kind: "nothing" }],
  ])("%s", (_, clipboard, route) => {
    expect(routeClipboard(clipboard)).toEqual(route);
  });
});

describe("isImportBlocked", () => {
  it.each<[string, string, unknown[], boolean]>([
    ["the board with every dialog closed", "general", [null, undefined, false], false],
    ["the settings page", "__settings__", [null], true],
    ["an open dialog", "tab1", [null, { isOpen: true }], true],
  ])("%s", (_, tab, slots, blocked) => {
    expect(isImportBlocked(tab, slots)).toBe(blocked);
  });
});

describe("toasts", () => {
  it.each<[Item["type"], string, string]>([
    ["url", "Added URL widget", "Globe"],
    ["app", "Added App widget", "FileText"],
    ["folder", "Added Folder widget", "FileText"],
    ["image", "Added Image widget", "FileText"],
    ["text", "Added Text widget", "FileText"],
    ["action", "Added Text widget", "FileText"],
  ])("%s", (type, message, icon) => {
    expect(addedTextToast(type)).toEqual([message, icon]);
  });

  it("counts the batch", () => {
    expect([1, 3].map(addedBatchToast)).toEqual(["Added 1 widget", "Added 3 widgets"]);
  });
});

describe("dropStartCell", () => {
  // Grid at (100, 50); default cells are 112 apart, 8 from the left, 16 from the top.
  const area = { left: 100, top: 50, right: 700, bottom: 650 };
  it.each<[string, number, number, number, object | undefined, [number, number]]>([
    ["the first cell", 108, 66, 1, undefined, [0, 0]],
    ["the second cell", 220, 178, 1, undefined, [1, 1]],
    ["device pixels on a display scaled to 150 %", 330, 267, 1.5, undefined, [1, 1]],
    ["left of and above the grid", 10, 10, 1, undefined, [0, 0]],
    ["far right is the last configured column", 5000, 66, 1, undefined, [5, 0]],
    ["below the grid keeps counting rows", 108, 1170, 1, undefined, [0, 9]],
    ["fewer than 4 columns still allow 4", 5000, 66, 1, { cols: 2 }, [3, 0]],
    ["a broken pixel ratio counts as 1", 220, 178, 0, undefined, [1, 1]],
  ])("%s", (_, x, y, ratio, stored, [cx, cy]) => {
    expect(dropStartCell({ x, y }, ratio, area, normalizeGridConfig(stored))).toEqual({
      x: cx,
      y: cy,
    });
  });
});

describe("isFileSharedElsewhere", () => {
  const pic = (id: string, targetPath: string): Item => ({
    id,
    tabId: "general",
    type: "image",
    title: "",
    targetPath,
    isPastedAsset: true,
    x: 0,
    y: 0,
    w: 1,
    h: 1,
  });
  const profile = (items: Item[]) => ({ id: "p", name: "P", tabs: [], items });

  it("finds a copy of the widget in any profile or the common tab", () => {
    const a = pic("a", "/p/LMX_Paste_1.png");
    expect(isFileSharedElsewhere(a, [a], [profile([])])).toBe(false);
    expect(isFileSharedElsewhere(a, [a], [profile([pic("b", "/p/LMX_Paste_1.png")])])).toBe(true);
    expect(isFileSharedElsewhere(a, [a, pic("c", "/p/LMX_Paste_1.png")], [])).toBe(true);
    expect(isFileSharedElsewhere(a, [a, pic("d", "/p/other.png")], [])).toBe(false);
  });
});

describe("guessTextType", () => {
  it.each([
    ["https://example.org/page", "url"],
    ["HTTP://EXAMPLE.ORG", "url"],
    ["C:\\Pics\\photo.PNG", "image"],
    ["/home/me/pic.jpeg", "image"],
    ["C:\\Tools\\app.exe", "app"],
    ["  C:\\Users  ", "folder"],
    ["C:\\Users\\me\\Downloads", "text"],
    ["/home/me/Downloads", "folder"],
    ["ftp://files.example.org/x", "text"],
    ["just some notes", "text"],
  ])("%s", (text, type) => {
    expect(guessTextType(text)).toBe(type);
  });
});
