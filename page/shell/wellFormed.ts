// Lone UTF-16 surrogates (one half of a pair without the other) have no
// UTF-8 form: the host cannot keep a text that holds one, nor a JSON text
// that escapes one. Every text the page stores or hands over has them
// replaced with U+FFFD first; the host reads what it is given, and its
// files, by the same rule.

const LONE_SURROGATE = /[\ud800-\udbff](?![\udc00-\udfff])|(?<![\ud800-\udbff])[\udc00-\udfff]/g;

// The engine's own check and repair, where it has them (far quicker than
// the expression above).
interface WellFormedMethods {
  isWellFormed?: () => boolean;
  toWellFormed?: () => string;
}

/** `text` with every lone surrogate replaced with U+FFFD. */
export function wellFormed(text: string): string {
  const own = String.prototype as WellFormedMethods;
  if (own.isWellFormed && own.toWellFormed) {
    return own.isWellFormed.call(text) ? text : own.toWellFormed.call(text);
  }
  return text.replace(LONE_SURROGATE, "\ufffd");
}

// Every escape in turn, so that an escaped backslash is never read as the
// start of another: an escaped pair, an escaped surrogate, or any other.
const ESCAPE =
  /\\(?:u[dD][89abAB][0-9a-fA-F]{2}\\u[dD][c-fC-F][0-9a-fA-F]{2}|u[dD][89a-fA-F][0-9a-fA-F]{2}|[\s\S])/g;

/**
 * The JSON text `json` with every escaped lone surrogate written as
 * `\ufffd`: an escape of the same length, so offsets into the text still
 * hold. (`JSON.stringify` writes a lone surrogate as such an escape, never
 * as it is; a text from elsewhere goes through `wellFormed` too.)
 */
export function wellFormedJson(json: string): string {
  if (!json.includes("\\ud") && !json.includes("\\uD")) return json;
  return json.replace(ESCAPE, (escape) => (escape.length === 6 ? "\\ufffd" : escape));
}
