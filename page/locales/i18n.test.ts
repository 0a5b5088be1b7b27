import { describe, expect, it, vi } from "vitest";
import { createTranslator, getTranslator, resolveLanguage } from "./i18n";

vi.mock("./", () => ({
  translationTables: {
    en: { "a.key": "English A", "only.en": "Only English", "empty.de": "English E" },
    de: { "a.key": "Deutsch A", "empty.de": "" },
    ja: { "a.key": "日本語 A" },
  },
}));

describe("resolveLanguage", () => {
  it.each([
    ["auto", "pt-BR", "pt"],
    ["auto", "ja-JP", "ja"],
    ["auto", "zh-TW", "zh-hant"],
    ["auto", "zh-HK", "zh-hant"],
    ["auto", "zh-CN", "zh-hans"],
    ["auto", "zh-Hans", "zh-hans"],
    ["auto", "zh-SG", "en"],
    ["auto", "zh", "en"],
    ["auto", "it-IT", "en"],
    ["auto", "", "en"],
    [undefined, "de-AT", "de"],
    ["", "fr", "fr"],
    [null, "ko-KR", "ko"],
    ["it", "ja-JP", "it"],
    ["zh-hant", "en-US", "zh-hant"],
  ])("language %j with the tag %j gives %j", (language, tag, expected) => {
    expect(resolveLanguage(language, tag)).toBe(expected);
  });

  it("reads the web view's language when no tag is passed", () => {
    const spy = vi.spyOn(navigator, "language", "get").mockReturnValue("es-MX");
    expect(resolveLanguage("auto")).toBe("es");
    expect(getTranslator("auto").lang).toBe("es");
    spy.mockRestore();
  });
});

describe("translator lookup", () => {
  it.each([
    ["de", "a.key", "Deutsch A"],
    ["de", "only.en", "Only English"],
    ["de", "empty.de", "English E"],
    ["de", "no.such.key", "no.such.key"],
    ["it", "a.key", "English A"],
    ["ja", "a.key", "日本語 A"],
    ["de", "constructor", "constructor"],
    ["de", "__proto__", "__proto__"],
  ])("in %j, %j gives %j", (language, key, text) => {
    expect(createTranslator(language).t(key)).toBe(text);
  });

  it("keeps a code without a table as its language", () => {
    expect(createTranslator("it").lang).toBe("it");
  });

  it("looks up in tables passed by the caller", () => {
    const { t } = createTranslator("vi", { en: { k: "E" }, vi: { k: "V" } });
    expect(t("k")).toBe("V");
  });
});
