// Colour text as colour widgets hold it ("#RRGGBB", "#RRGGBBAA", short forms)
// and the notations in which a colour is shown and copied.

export interface RgbaColor {
  r: number;
  g: number;
  b: number;
  /** 0 to 1. */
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
  const degrees = Math.floor(h * 60 + 0.5);
  return degrees < 0 ? degrees + 360 : degrees;
}

export function rgbToHsl(color: RgbaColor): { h: number; s: number; l: number; a: number } {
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
    s: Math.floor(s * 100 + 0.5),
    l: Math.floor(l * 100 + 0.5),
    a: color.a,
  };
}

/** Two upper-case hex digits of a channel, rounded and clamped to 0-255. */
export function toHexByte(n: number): string {
  const v = Math.min(255, Math.max(0, Math.floor(n + 0.5)));
  return v.toString(16).toUpperCase().padStart(2, "0");
}

export function toHex(color: RgbaColor, withHash = true, withAlpha = false): string {
  const alpha = withAlpha ? toHexByte(Math.floor(color.a * 255 + 0.5)) : "";
  return `${withHash ? "#" : ""}${toHexByte(color.r)}${toHexByte(color.g)}${toHexByte(color.b)}${alpha}`;
}

/** Alpha as short text: "1.0" or "0.0" when whole, else up to two decimals. */
function shortAlpha(a: number): string {
  if (Number.isInteger(a)) return a.toFixed(1);
  return a.toFixed(2).replace(/0+$/, "").replace(/\.$/, "");
}

const channel = (v: number) => Math.floor(v + 0.5);
const fraction = (v: number) => (v / 255).toFixed(3);

export function formatColor(color: RgbaColor, format: ColorFormat | string | undefined): string {
  const { r, g, b, a } = color;
  switch (format) {
    case "hex-no-hash":
      return toHex(color, false);
    case "hex-alpha":
      return toHex(color, true, true);
    case "rgb":
      return `rgb(${channel(r)}, ${channel(g)}, ${channel(b)})`;
    case "rgba":
      return `rgba(${channel(r)}, ${channel(g)}, ${channel(b)}, ${shortAlpha(a)})`;
    case "unity-color":
      return `new Color(${fraction(r)}f, ${fraction(g)}f, ${fraction(b)}f, ${a.toFixed(3)}f)`;
    case "shader-float4":
      return `float4(${fraction(r)}, ${fraction(g)}, ${fraction(b)}, ${a.toFixed(3)})`;
    case "css-hsl": {
      const hsl = rgbToHsl(color);
      return a < 1
        ? `hsla(${hsl.h}, ${hsl.s}%, ${hsl.l}%, ${shortAlpha(a)})`
        : `hsl(${hsl.h}, ${hsl.s}%, ${hsl.l}%)`;
    }
    default:
      return toHex(color);
  }
}
