// Colour text as colour widgets hold it ("#RRGGBB", "#RRGGBBAA", short forms)
// and the notations in which a colour is shown and copied.

export interface RgbaColor {
  r: number;
  g: number;
  b: number;
  /** 0 to 1. */
  a: number;
}

export interface HsvColor {
  /** Degrees, 0 to 360. */
  h: number;
  /** 0 to 1. */
  s: number;
  /** 0 to 1. */
  v: number;
  a: number;
}

export interface HslColor {
  /** Whole degrees. */
  h: number;
  /** Whole percent. */
  s: number;
  /** Whole percent. */
  l: number;
  a: number;
}

export type ColorFormat =
  | "hex"
  | "hex-no-hash"
  | "hex-alpha"
  | "rgb"
  | "rgba"
  | "unity-color"
  | "shader-float4"
  | "css-hsl";

/** `v` to `n` decimals, ties to the larger value, as a number. */
const toDecimals = (v: number, n: number): number => Number(v.toFixed(n));

/**
 * Reads colour text: an optional "#" and 3, 4, 6 or 8 hex digits; null for
 * anything else.
 */
export function parseColor(text: string | null | undefined): RgbaColor | null {
  if (!text) return null;
  let s = text.trim();
  if (s.startsWith("#")) s = s.slice(1);
  let groups: string[];
  if (s.length === 3 || s.length === 4) groups = [...s].map((c) => c + c);
  else if (s.length === 6 || s.length === 8) groups = s.match(/.{2}/g) ?? [];
  else return null;
  const values = groups.map((g) => parseInt(g, 16));
  if (values.some((v) => Number.isNaN(v))) return null;
  const [r, g, b, a] = values;
  return { r, g, b, a: a === undefined ? 1 : toDecimals(a / 255, 3) };
}

/** Hue in whole degrees (0 to 359) of a colour's channels. */
function hueOf(r: number, g: number, b: number, max: number, delta: number): number {
  if (delta === 0) return 0;
  let h: number;
  if (max === r) h = ((g - b) / delta) % 6;
  else if (max === g) h = (b - r) / delta + 2;
  else h = (r - g) / delta + 4;
  const degrees = round(h * 60);
  return degrees < 0 ? degrees + 360 : degrees;
}

/** Rounds to the nearest whole number, halves going up. */
const round = (v: number) => Math.floor(v + 0.5);

const clamp01 = (v: number) => Math.min(1, Math.max(0, v));

export function rgbToHsv(color: RgbaColor): HsvColor {
  const r = color.r / 255;
  const g = color.g / 255;
  const b = color.b / 255;
  const max = Math.max(r, g, b);
  const delta = max - Math.min(r, g, b);
  return {
    h: hueOf(r, g, b, max, delta),
    s: max === 0 ? 0 : toDecimals(delta / max, 3),
    v: toDecimals(max, 3),
    a: color.a,
  };
}

export function hsvToRgb(color: HsvColor): RgbaColor {
  const h = ((color.h % 360) + 360) % 360;
  const s = clamp01(color.s);
  const v = clamp01(color.v);
  const c = v * s;
  const x = c * (1 - Math.abs(((h / 60) % 2) - 1));
  const m = v - c;
  let rgb: [number, number, number];
  if (h < 60) rgb = [c, x, 0];
  else if (h < 120) rgb = [x, c, 0];
  else if (h < 180) rgb = [0, c, x];
  else if (h < 240) rgb = [0, x, c];
  else if (h < 300) rgb = [x, 0, c];
  else rgb = [c, 0, x];
  const [r, g, b] = rgb.map((channel) => round((channel + m) * 255));
  return { r, g, b, a: clamp01(color.a) };
}

export function rgbToHsl(color: RgbaColor): HslColor {
  const r = color.r / 255;
  const g = color.g / 255;
  const b = color.b / 255;
  const max = Math.max(r, g, b);
  const min = Math.min(r, g, b);
  const delta = max - min;
  const l = (max + min) / 2;
  const s = delta === 0 ? 0 : delta / (1 - Math.abs(2 * l - 1));
  return {
    h: hueOf(r, g, b, max, delta),
    s: round(s * 100),
    l: round(l * 100),
    a: color.a,
  };
}

/** Two upper-case hex digits of a channel, rounded and clamped to 0-255. */
export function toHexByte(n: number): string {
  const v = Math.min(255, Math.max(0, round(n)));
  return v.toString(16).toUpperCase().padStart(2, "0");
}

export function toHex(color: RgbaColor, withHash = true, withAlpha = false): string {
  const alpha = withAlpha ? toHexByte(round(color.a * 255)) : "";
  return `${withHash ? "#" : ""}${toHexByte(color.r)}${toHexByte(color.g)}${toHexByte(color.b)}${alpha}`;
}

/** Alpha as short text: "1.0" or "0.0" when whole, else up to two decimals. */
function shortAlpha(a: number): string {
  if (Number.isInteger(a)) return a.toFixed(1);
  return a.toFixed(2).replace(/0+$/, "").replace(/\.$/, "");
}

const fraction = (v: number) => (v / 255).toFixed(3);

export const formatRgb = ({ r, g, b }: RgbaColor) => `rgb(${round(r)}, ${round(g)}, ${round(b)})`;

export const formatRgba = ({ r, g, b, a }: RgbaColor) =>
  `rgba(${round(r)}, ${round(g)}, ${round(b)}, ${shortAlpha(a)})`;

export const formatUnityColor = ({ r, g, b, a }: RgbaColor) =>
  `new Color(${fraction(r)}f, ${fraction(g)}f, ${fraction(b)}f, ${a.toFixed(3)}f)`;

export const formatShaderFloat4 = ({ r, g, b, a }: RgbaColor) =>
  `float4(${fraction(r)}, ${fraction(g)}, ${fraction(b)}, ${a.toFixed(3)})`;

export function formatCssHsl(color: RgbaColor): string {
  const { h, s, l } = rgbToHsl(color);
  return color.a < 1
    ? `hsla(${h}, ${s}%, ${l}%, ${shortAlpha(color.a)})`
    : `hsl(${h}, ${s}%, ${l}%)`;
}

/** The colour in one of the eight notations; an unknown name gives "hex". */
export function formatColor(color: RgbaColor, format: ColorFormat | string | undefined): string {
  switch (format) {
    case "hex-no-hash":
      return toHex(color, false);
    case "hex-alpha":
      return toHex(color, true, true);
    case "rgb":
      return formatRgb(color);
    case "rgba":
      return formatRgba(color);
    case "unity-color":
      return formatUnityColor(color);
    case "shader-float4":
      return formatShaderFloat4(color);
    case "css-hsl":
      return formatCssHsl(color);
    default:
      return toHex(color);
  }
}

/**
 * The text a colour item stores and the picker reports: "#RRGGBB" when
 * opaque, "#RRGGBBAA" otherwise.
 */
export const toColorText = (color: RgbaColor) => toHex(color, true, color.a < 1);
