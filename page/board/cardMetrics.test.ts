import { describe, expect, it } from "vitest";
import {
  cardMetrics,
  fillLayout,
  resolveIconSize,
  resolveTitleFontSize,
  shouldWrapTitle,
  textWidthUnits,
  titleNeedsTwoLines,
  type SizedItem,
} from "./cardMetrics";
import { normalizeGridConfig } from "./grid";

const base: SizedItem = { w: 1, h: 1, title: "Notepad" };
const sized = (fields: Partial<SizedItem>): SizedItem => ({ ...base, ...fields });
const guideGrid = normalizeGridConfig({ cols: 8, slotSize: 48, gap: 8, paddingY: 0 });
const longTitle = "A very long program name";

describe("cardMetrics", () => {
  it.each<[string, Partial<SizedItem>, object]>([
    [
      "a default 1 x 1 widget with a title",
      {},
      { cardW: 96, cardH: 96, availW: 68, availH: 68, contentH: 62, hasIcon: true, hasTitle: true },
    ],
    ["a 2 x 1 widget", { w: 2 }, { cardW: 208, cardH: 96, availW: 176, availH: 68, contentH: 62 }],
    ["a title of spaces is no title", { title: "   " }, { hasTitle: false, contentH: 68 }],
    ["no icon means no icon-title gap", { iconType: "none" }, { hasIcon: false, contentH: 68 }],
    [
      "missing and zero cells count as 1",
      { w: 0, h: undefined as unknown as number },
      { cardW: 96, cardH: 96 },
    ],
    [
      "fill mode has thinner padding and gap",
      { iconSize: "fill" },
      { availW: 86, availH: 86, contentH: 82 },
    ],
  ])("%s", (_, fields, expected) => {
    expect(cardMetrics(sized(fields))).toMatchObject(expected);
  });

  it("uses the grid's slot size and gap", () => {
    expect(cardMetrics(sized({ w: 4 }), guideGrid)).toMatchObject({
      cardW: 216,
      cardH: 48,
      availW: 184,
      availH: 34,
      contentH: 31,
    });
  });
});

describe("automatic sizes by the card's smaller side", () => {
  // [m, icon beside, icon above with title, icon above without title, title beside, title above]
  it.each([
    [43, 14, 12, 16, 9, 8],
    [44, 22, 22, 28, 11, 11],
    [74, 22, 22, 28, 11, 11],
    [75, 30, 30, 38, 13, 13],
    [96, 30, 30, 38, 13, 13],
    [129, 30, 30, 38, 13, 13],
    [130, 40, 44, 52, 14, 15],
    [199, 40, 44, 52, 14, 15],
    [200, 48, 56, 64, 16, 18],
  ])("m = %i", (m, iconBeside, iconAbove, iconNoTitle, titleBeside, titleAbove) => {
    const config = normalizeGridConfig({ slotSize: m });
    const beside = sized({ iconPosition: "beside" });
    expect(resolveIconSize(beside, config)).toBe(iconBeside);
    expect(resolveIconSize(base, config)).toBe(iconAbove);
    expect(resolveIconSize(sized({ title: "" }), config)).toBe(iconNoTitle);
    expect(resolveTitleFontSize(beside, config)).toBe(titleBeside);
    expect(resolveTitleFontSize(base, config)).toBe(titleAbove);
  });

  it("takes the smaller side, so a 2 x 1 widget sizes like a 1 x 1", () => {
    expect(resolveIconSize(sized({ w: 2 }))).toBe(30);
    expect(resolveTitleFontSize(sized({ w: 2 }))).toBe(13);
  });

  it("sizes the guide's widgets on its small grid", () => {
    const action = sized({ w: 4, h: 1, iconPosition: "beside", title: "Start" });
    expect([resolveIconSize(action, guideGrid), resolveTitleFontSize(action, guideGrid)]).toEqual([
      22, 11,
    ]);
    const app = sized({ w: 2, h: 2 });
    expect([resolveIconSize(app, guideGrid), resolveTitleFontSize(app, guideGrid)]).toEqual([
      30, 13,
    ]);
  });
});

describe("named, numeric and fill sizes", () => {
  it.each<[string, Partial<SizedItem>, number]>([
    ["small icon", { iconSize: "small" }, 22],
    ["medium icon", { iconSize: "medium" }, 32],
    ["large icon", { iconSize: "large" }, 48],
    ["a number of pixels", { iconSize: 40 }, 40],
    ["an unknown word is automatic", { iconSize: "huge" as "small" }, 30],
    ["fill beside a title", { iconSize: "fill", iconPosition: "beside" }, 34],
    ["fill without a title", { iconSize: "fill", title: "" }, 76],
    ["fill above a one-line title", { iconSize: "fill" }, 62],
    ["fill above a two-line title", { iconSize: "fill", title: longTitle }, 45],
    ["fill with a fill title", { iconSize: "fill", titleFontSize: "fill", title: "Hello" }, 49],
  ])("icon: %s", (_, fields, expected) => {
    expect(resolveIconSize(sized(fields))).toBe(expected);
  });

  it.each<[string, Partial<SizedItem>, number]>([
    ["small title", { titleFontSize: "small" }, 11],
    ["medium title", { titleFontSize: "medium" }, 13],
    ["large title", { titleFontSize: "large" }, 16],
    ["a number of pixels", { titleFontSize: 20 }, 20],
    [
      "fill beside an icon",
      { titleFontSize: "fill", iconPosition: "beside", w: 4, title: "Start" },
      36,
    ],
    ["fill under an icon, one line", { titleFontSize: "fill" }, 21],
    ["fill under an icon, two lines", { titleFontSize: "fill", title: longTitle }, 12],
    ["fill with a fill icon", { iconSize: "fill", titleFontSize: "fill", title: "Hello" }, 26],
    [
      "fill without an icon",
      { titleFontSize: "fill", iconType: "none", w: 4, h: 4, title: "abcdefghij" },
      72,
    ],
  ])("title: %s", (_, fields, expected) => {
    expect(resolveTitleFontSize(sized(fields))).toBe(expected);
  });

  it("gives wide characters less room than Latin letters", () => {
    const fill = { titleFontSize: "fill", iconType: "none", w: 4, h: 4 } as const;
    const latin = resolveTitleFontSize(sized({ ...fill, title: "abcdefghij" }));
    const cjk = resolveTitleFontSize(sized({ ...fill, title: "日本語の文字列です。" }));
    expect(latin).toBe(72);
    expect(cjk).toBe(40);
    expect(cjk / latin).toBeCloseTo(0.55, 1);
  });
});

describe("fillLayout", () => {
  it.each<[string, string, number, number, { icon: number; title: number }]>([
    ["one line", "Hello", 86, 82, { icon: 49, title: 26 }],
    ["no title", "", 86, 82, { icon: 49, title: 26 }],
    ["two lines when the width limits", "abcdefghij", 200, 400, { icon: 200, title: 69 }],
    ["two lines of wide characters", "日本語の文字列です。", 200, 400, { icon: 200, title: 38 }],
    ["never below 2", "x", 1, 1, { icon: 2, title: 2 }],
  ])("%s", (_, title, width, height, expected) => {
    expect(fillLayout(title, width, height)).toEqual(expected);
  });
});

describe("text width", () => {
  it.each<[string, number]>([
    ["", 0],
    ["a", 0.55],
    ["Hello", 2.75],
    ["日本", 2],
    ["ｱｲ", 1.1],
    ["\t", 1],
    ["😀", 2],
  ])("%j is %f units", (text, units) => {
    expect(textWidthUnits(text)).toBeCloseTo(units, 10);
  });

  it("needs two lines when the estimate exceeds 95 % of the width", () => {
    expect(titleNeedsTwoLines("Hello", 13, 68)).toBe(false);
    expect(titleNeedsTwoLines(longTitle, 13, 68)).toBe(true);
  });

  it.each<[SizedItem["titleWrap"], boolean]>([
    ["wrap", true],
    ["nowrap", false],
    [undefined, true],
  ])("titleWrap %s wraps: %s", (titleWrap, wraps) => {
    expect(shouldWrapTitle({ titleWrap })).toBe(wraps);
  });
});
