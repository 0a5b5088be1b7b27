// Small path helpers shared by the board's cards, renderers and actions.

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
