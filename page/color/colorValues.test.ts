import { describe, expect, it } from "vitest";
import {
  formatColor,
  hsvToRgb,
  parseColor,
  rgbToHsl,
  rgbToHsv,
  toColorText,
  toHex,
  type ColorFormat,
} from "./colorValues";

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

describe("colour text as stored", () => {
  it.each([
    [{ r: 56, g: 189, b: 248, a: 1 }, "#38BDF8"],
    [{ r: 56, g: 189, b: 248, a: 0.502 }, "#38BDF880"],
    [{ r: 1, g: 2, b: 3, a: 0 }, "#01020300"],
  ])("%o gives %s", (color, text) => {
    expect(toColorText(color)).toBe(text);
  });
});

describe("HSV and HSL", () => {
  it.each([
    [
      { r: 255, g: 0, b: 0, a: 1 },
      { h: 0, s: 1, v: 1, a: 1 },
    ],
    [
      { r: 56, g: 189, b: 248, a: 0.5 },
      { h: 198, s: 0.774, v: 0.973, a: 0.5 },
    ],
    // Ties take the earlier channel: red and green equal gives hue 60.
    [
      { r: 255, g: 255, b: 0, a: 1 },
      { h: 60, s: 1, v: 1, a: 1 },
    ],
    // A negative hue wraps round: magenta-red.
    [
      { r: 255, g: 0, b: 128, a: 1 },
      { h: 330, s: 1, v: 1, a: 1 },
    ],
    [
      { r: 128, g: 128, b: 128, a: 1 },
      { h: 0, s: 0, v: 0.502, a: 1 },
    ],
    [
      { r: 0, g: 0, b: 0, a: 1 },
      { h: 0, s: 0, v: 0, a: 1 },
    ],
  ])("rgbToHsv %o", (rgb, hsv) => {
    expect(rgbToHsv(rgb)).toEqual(hsv);
  });

  it.each([
    [
      { h: 0, s: 1, v: 1, a: 1 },
      { r: 255, g: 0, b: 0, a: 1 },
    ],
    [
      { h: 360, s: 1, v: 1, a: 1 },
      { r: 255, g: 0, b: 0, a: 1 },
    ],
    [
      { h: -60, s: 1, v: 1, a: 1 },
      { r: 255, g: 0, b: 255, a: 1 },
    ],
    [
      { h: 120, s: 2, v: 0.5, a: 3 },
      { r: 0, g: 128, b: 0, a: 1 },
    ],
    [
      { h: 210, s: 0.5, v: 0.8, a: 0.5 },
      { r: 102, g: 153, b: 204, a: 0.5 },
    ],
  ])("hsvToRgb %o", (hsv, rgb) => {
    expect(hsvToRgb(hsv)).toEqual(rgb);
  });

  it("gives a grey hue and saturation 0 in HSL", () => {
    expect(rgbToHsl({ r: 10, g: 10, b: 10, a: 1 })).toEqual({ h: 0, s: 0, l: 4, a: 1 });
  });
});
