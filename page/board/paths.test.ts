import { describe, expect, it } from "vitest";
import { isBareProgramName, pathParts, stripQuotes } from "./paths";

describe("path helpers", () => {
  it.each([
    [undefined, ""],
    ["", ""],
    ["  /usr/bin/x  ", "/usr/bin/x"],
    [`'"x"'`, "x"],
    [`"C:\\Program Files\\a.exe" --flag`, `C:\\Program Files\\a.exe" --flag`],
    [`"unbalanced`, "unbalanced"],
    [`trailing'`, "trailing"],
    [`"`, ""],
  ])("stripQuotes(%j) is %j", (input, output) => {
    expect(stripQuotes(input)).toBe(output);
  });

  it.each([
    ["notepad.exe", true],
    ['"notepad.exe"', true],
    ["/usr/bin/gedit", false],
    ["C:\\Windows\\notepad.exe", false],
    ["", false],
    [undefined, false],
  ])("isBareProgramName(%j) is %j", (input, output) => {
    expect(isBareProgramName(input)).toBe(output);
  });

  it.each([
    ['"C:\\Tools\\"', "Tools", "C:\\Tools", "C:"],
    ["C:\\", "", "C:\\", "C:"],
    ["C:/Apps/x.exe", "x.exe", "C:\\Apps\\x.exe", "C:\\Apps"],
    ["/home/u/bin/tool", "tool", "/home/u/bin/tool", "/home/u/bin"],
    ["/home/u/projects/", "projects", "/home/u/projects", "/home/u"],
    ["/etc", "etc", "/etc", "/"],
    ["/", "", "/", "/"],
    ["notepad.exe", "notepad.exe", "notepad.exe", "notepad.exe"],
  ])("pathParts(%j)", (path, fileName, filePath, folderPath) => {
    expect(pathParts(path)).toEqual({ fileName, filePath, folderPath });
  });
});
