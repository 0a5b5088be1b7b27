import fc from "fast-check";
import { describe, expect, it } from "vitest";
import { wellFormed, wellFormedJson } from "./wellFormed";

// Texts made of any UTF-16 code units, lone surrogates and escaping
// characters (quote, backslash) likely among them.
const units = fc
  .array(
    fc.oneof(
      fc.integer({ min: 0xd800, max: 0xdfff }),
      fc.constantFrom(0x22, 0x5c, 0x75, 0x64, 0x38, 0x0a),
      fc.integer({ min: 0, max: 0xffff }),
    ),
  )
  .map((codes) => String.fromCharCode(...codes));

// encodeURIComponent throws on a lone surrogate.
function isWellFormed(text: string): boolean {
  try {
    encodeURIComponent(text);
    return true;
  } catch {
    return false;
  }
}

// The rule itself, unit by unit.
function replaceLone(text: string): string {
  let out = "";
  for (let i = 0; i < text.length; i++) {
    const c = text.charCodeAt(i);
    const next = text.charCodeAt(i + 1);
    if (c >= 0xd800 && c <= 0xdbff && next >= 0xdc00 && next <= 0xdfff) {
      out += text[i] + text[i + 1];
      i++;
    } else {
      out += c >= 0xd800 && c <= 0xdfff ? "\ufffd" : text[i];
    }
  }
  return out;
}

describe("lone surrogates", () => {
  it.each([
    ["\ud800", "\ufffd"],
    ["a\udc00b", "a\ufffdb"],
    ["\ud83d\ude00", "\ud83d\ude00"],
    ["\ude00\ud83d", "\ufffd\ufffd"],
    ["\ud83d\ud83d\ude00", "\ufffd\ud83d\ude00"],
  ])("%j becomes %j, in a text and inside a JSON text", (text, expected) => {
    expect(wellFormed(text)).toBe(expected);
    expect(JSON.parse(wellFormedJson(JSON.stringify({ [text]: [text] })))).toEqual({
      [expected]: [expected],
    });
  });

  it("keeps escaped backslashes, escaped pairs and the text's length in a JSON text", () => {
    const json = String.raw`["\\ud800","\ud83d\ude00","\ud800x","\\\udc00"]`;
    expect(wellFormedJson(json)).toBe(String.raw`["\\ud800","\ud83d\ude00","\ufffdx","\\\ufffd"]`);
  });

  it("replaces exactly the lone ones, with or without the engine's own methods", () => {
    const proto = String.prototype as { isWellFormed?: unknown; toWellFormed?: unknown };
    const names = ["isWellFormed", "toWellFormed"] as const;
    const own = names.map((name) => Object.getOwnPropertyDescriptor(proto, name));
    fc.assert(
      fc.property(units, (text) => {
        const expected = replaceLone(text);
        expect(wellFormed(text)).toBe(expected);
        const json = wellFormedJson(JSON.stringify(text));
        expect(json.length).toBe(JSON.stringify(text).length);
        expect(JSON.parse(json)).toBe(expected);
        expect(isWellFormed(json)).toBe(true);
      }),
    );
    try {
      delete proto.isWellFormed;
      delete proto.toWellFormed;
      fc.assert(
        fc.property(units, (text) => {
          expect(wellFormed(text)).toBe(replaceLone(text));
        }),
      );
    } finally {
      names.forEach((name, i) => {
        const descriptor = own[i];
        if (descriptor) Object.defineProperty(proto, name, descriptor);
      });
    }
  });
});
