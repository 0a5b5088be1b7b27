// Path helpers shared by the board's cards, renderers and actions.

const isQuote = (c: string) => c === '"' || c === "'";

/**
 * The text without surrounding spaces and quotes: matching quote pairs are
 * removed (nested ones too), then one stray leading and one stray trailing
 * quote.
 */
export function stripQuotes(text: string | null | undefined): string {
  if (!text) return "";
  let s = text.trim();
  while (s.length >= 2 && isQuote(s[0]) && s[0] === s[s.length - 1]) {
    s = s.slice(1, -1).trim();
  }
  if (s.length > 0 && isQuote(s[0])) s = s.slice(1).trim();
  if (s.length > 0 && isQuote(s[s.length - 1])) s = s.slice(0, -1).trim();
  return s;
}

/** A program name without any folder, such as "notepad.exe". */
export function isBareProgramName(text: string | null | undefined): boolean {
  if (!text) return false;
  const s = stripQuotes(text);
  return !s.includes("/") && !s.includes("\\");
}

export interface PathParts {
  fileName: string;
  filePath: string;
  folderPath: string;
}

/** A Windows path: it holds a backslash or starts with a drive letter. */
const isWindowsPath = (p: string) => p.includes("\\") || /^[A-Za-z]:/.test(p);

/**
 * The name, the whole path and the folder of a path. Windows paths use
 * backslashes throughout ("C:\Tools" gives "Tools" in "C:", and a bare drive
 * keeps its separator); POSIX paths are split as they stand ("/opt/x" gives
 * "x" in "/opt", and "/x" gives "x" in "/").
 */
export function pathParts(path: string): PathParts {
  let p = stripQuotes(path);
  const windows = isWindowsPath(p);
  const sep = windows ? "\\" : "/";
  const minLength = windows ? 3 : 1;
  if (p.length > minLength && (p.endsWith("/") || (windows && p.endsWith("\\")))) {
    p = p.slice(0, -1);
  }
  if (windows) p = p.replace(/\//g, "\\");
  const at = p.lastIndexOf(sep);
  if (at < 0) return { fileName: p, filePath: p, folderPath: p };
  return {
    fileName: p.slice(at + 1),
    filePath: p,
    folderPath: !windows && at === 0 ? "/" : p.slice(0, at),
  };
}
