import { describe, expect, it } from "vitest";
import { formatColor, parseColor, toHex, type ColorFormat } from "./colorValues";

describe("parseColor", () => {
  it.each<[string | undefined, object | null]>([
    ["#abc", { r: 170, g: 187, b: 204, a: 1 }],
    ["abc", { r: 170, g: 187, b: 204, a: 1 }],
    ["  #ABCD ", { r: 170, g: 187, b: 204, a: 0.867 }],
    ["#FF000080", { r: 255, g: 0, b: 0, a: 0.502 }],
    ["#38bdf8", { r: 56, g: 189, b: 248, a: 1 }],
    ["#12345", null],
    ["", null],
    [undefined, null],
    ["#GGHHII", null],
    ["##abc", null],
  ])("%j", (text, expected) => {
    expect(parseColor(text)).toEqual(expected);
  });
});

describe("formatColor", () => {
  const sky = { r: 56, g: 189, b: 248, a: 0.5 };
  it.each<[ColorFormat | "other", object, string]>([
    ["hex", sky, "#38BDF8"],
    ["hex-no-hash", sky, "38BDF8"],
    ["hex-alpha", sky, "#38BDF880"],
    ["rgb", sky, "rgb(56, 189, 248)"],
    ["rgba", sky, "rgba(56, 189, 248, 0.5)"],
    ["rgba", { r: 255, g: 0, b: 0, a: 1 }, "rgba(255, 0, 0, 1.0)"],
    ["rgba", { r: 255, g: 0, b: 0, a: 0.125 }, "rgba(255, 0, 0, 0.13)"],
    ["css-hsl", { r: 255, g: 0, b: 0, a: 0.125 }, "hsla(0, 100%, 50%, 0.13)"],
    ["css-hsl", sky, "hsla(198, 93%, 60%, 0.5)"],
    ["css-hsl", { r: 128, g: 128, b: 128, a: 1 }, "hsl(0, 0%, 50%)"],
    ["unity-color", sky, "new Color(0.220f, 0.741f, 0.973f, 0.500f)"],
    ["unity-color", { r: 18, g: 52, b: 86, a: 0.333 }, "new Color(0.071f, 0.204f, 0.337f, 0.333f)"],
    ["shader-float4", { r: 18, g: 52, b: 86, a: 0.333 }, "float4(0.071, 0.204, 0.337, 0.333)"],
    ["other", sky, "#38BDF8"],
  ])("%s of %o", (format, color, text) => {
    expect(formatColor(color as never, format)).toBe(text);
  });

  it("rounds alpha up at the half", () => {
    expect(toHex({ r: 0, g: 0, b: 0, a: 0.5 }, true, true)).toBe("#00000080");
  });
});
