import { describe, expect, it } from "vitest";
import {
  buildBatchItems,
  classifyPath,
  extensionlessPosixPaths,
  sortEntries,
  type BatchOptions,
} from "./classifyPath";

describe("classifyPath", () => {
  it.each([
    ["C:\\Pics\\PHOTO.PNG", "C:\\Pics\\PHOTO.PNG", "PHOTO.PNG", "png", "PHOTO", "image"],
    ["C:/Docs/notes.txt", "C:\\Docs\\notes.txt", "notes.txt", "txt", "notes", "app"],
    ["/home/me/archive.zip", "/home/me/archive.zip", "archive.zip", "zip", "archive", "app"],
    ["/home/me/Downloads", "/home/me/Downloads", "Downloads", "", "Downloads", "folder"],
    ["/home/me/my.project", "/home/me/my.project", "my.project", "project", "my", "app"],
    ["/home/me/.gitignore", "/home/me/.gitignore", ".gitignore", "", ".gitignore", "folder"],
    ["/music/song.FLAC", "/music/song.FLAC", "song.FLAC", "flac", "song", "audio"],
    ["/bin/run.sh", "/bin/run.sh", "run.sh", "sh", "run", "app"],
    ["C:\\", "C:\\", "C:\\", "", "C:\\", "folder"],
    ["/", "/", "/", "", "/", "folder"],
    // A POSIX path is never rewritten, whatever its characters.
    ["/tmp/a b/c.d/e", "/tmp/a b/c.d/e", "e", "", "e", "folder"],
  ])("%s", (path, fullPath, fileName, ext, nameWithoutExt, inferredType) => {
    expect(classifyPath(path)).toEqual({ fullPath, fileName, ext, nameWithoutExt, inferredType });
  });

  it("asks about POSIX paths that are folders only for want of an extension", () => {
    const entries = ["/usr/bin/tool", "C:\\Users", "/home/me/a.txt", "/home/me/Music"].map(
      classifyPath,
    );
    expect(extensionlessPosixPaths(entries)).toEqual(["/usr/bin/tool", "/home/me/Music"]);
  });
});

describe("sortEntries", () => {
  const entries = ["/d/file10.txt", "/d/File2.png", "/d/b.jpg", "/d/file1.TXT", "/d/a"].map(
    classifyPath,
  );
  const names = (sort: Parameters<typeof sortEntries>[1]) =>
    sortEntries(entries, sort).map((e) => e.fileName);

  it("compares digit runs as numbers and ignores case", () => {
    expect(names("name-asc")).toEqual(["a", "b.jpg", "file1.TXT", "File2.png", "file10.txt"]);
    expect(names("name-desc")).toEqual(["file10.txt", "File2.png", "file1.TXT", "b.jpg", "a"]);
  });

  it("sorts by extension, then name, or keeps the given order", () => {
    expect(names("ext-asc")).toEqual(["a", "b.jpg", "File2.png", "file1.TXT", "file10.txt"]);
    expect(names("original")).toEqual(entries.map((e) => e.fileName));
  });
});

describe("buildBatchItems", () => {
  const options: BatchOptions = {
    tabId: "tab1",
    itemType: "auto",
    width: 2,
    height: 1,
    startX: 2,
    startY: 1,
    perRow: 3,
    iconPosition: "beside",
    iconType: "none",
    actions: { app: "copy", folder: "open", image: "copy-title", audio: "preview-audio" },
    now: 1700000000000,
    random: () => 0.123456789,
  };

  it("lays the widgets out row by row from the start cell", () => {
    const paths = ["/a/1.txt", "/a/2.txt", "/a/3.txt", "/a/4.txt", "/a/5.txt", "/a/6", "/a/7.png"];
    const cells = buildBatchItems(paths.map(classifyPath), options).map((i) => [i.x, i.y]);
    expect(cells).toEqual([
      [2, 1],
      [4, 1],
      [6, 1],
      [2, 2],
      [4, 2],
      [6, 2],
      [2, 3],
    ]);
  });

  it("builds each widget from its entry and the chosen settings", () => {
    const [app, picture, song] = buildBatchItems(
      ["/x/tool.exe", "/x/pic.webp", "/x/tune.ogg"].map(classifyPath),
      { ...options, perRow: 0 },
    );
    expect(app).toEqual({
      id: "item_1700000000000_0_4fzzzxjyl",
      tabId: "tab1",
      type: "app",
      title: "tool",
      targetPath: "/x/tool.exe",
      clickAction: "copy",
      preloadImage: false,
      iconPosition: "beside",
      iconType: "none",
      x: 2,
      y: 1,
      w: 2,
      h: 1,
    });
    // An image has no icon fields; items per row counts as at least 1.
    expect(picture).toMatchObject({ type: "image", clickAction: "copy-title", x: 2, y: 2 });
    expect(picture).not.toHaveProperty("iconPosition");
    expect(picture).not.toHaveProperty("iconType");
    expect(song).toMatchObject({ type: "audio", clickAction: "preview-audio", y: 3 });
    expect(song.id).toMatch(/^item_1700000000000_2_/);
  });

  it("gives every widget the fixed type when one is chosen", () => {
    const items = buildBatchItems(["/x/a.png", "/x/b"].map(classifyPath), {
      ...options,
      itemType: "folder",
    });
    expect(items.map((i) => [i.type, i.clickAction])).toEqual([
      ["folder", "open"],
      ["folder", "open"],
    ]);
  });
});
