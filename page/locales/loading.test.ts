import { describe, expect, it, vi } from "vitest";
import { createTranslator, isLanguageLoaded, loadLanguage } from "./i18n";
import { translationTables } from ".";

// The tables as the page loads them: English at once, the others on demand.
describe("language tables on demand", () => {
  it("starts with English alone, and shows a language in English until its table is in", async () => {
    expect(Object.keys(translationTables)).toEqual(["en"]);
    expect(isLanguageLoaded("de")).toBe(false);
    expect(createTranslator("de").t("settings.language")).toBe("Language");

    await loadLanguage("de");
    expect(isLanguageLoaded("de")).toBe(true);
    const { t } = createTranslator("de");
    expect(t("settings.language")).toBe("Sprache");
    // A key the table leaves out falls back to English, an unknown key to itself.
    expect(t("item_editor.size_auto")).toBe(createTranslator("en").t("item_editor.size_auto"));
    expect(t("no.such.key")).toBe("no.such.key");
    expect(isLanguageLoaded("ja")).toBe(false);
  });

  it("shares one load between callers and keeps the table", async () => {
    const first = loadLanguage("fr");
    const second = loadLanguage("fr");
    await Promise.all([first, second]);
    expect(createTranslator("fr").t("settings.language")).toBe("Langue");
    await loadLanguage("fr");
    expect(translationTables.fr).toBeDefined();
  });

  it.each([
    ["en", "Language"],
    ["it", "Language"],
    [null, "Language"],
  ])("has nothing to load for %j", async (language, text) => {
    expect(isLanguageLoaded(language)).toBe(true);
    await loadLanguage(language);
    expect(createTranslator(language, undefined, "en-US").t("settings.language")).toBe(text);
  });

  it("loads the web view's language for the automatic choice", async () => {
    const spy = vi.spyOn(navigator, "language", "get").mockReturnValue("ko-KR");
    expect(isLanguageLoaded("auto")).toBe(false);
    await loadLanguage("auto");
    expect(createTranslator("auto").t("settings.language")).toBe("언어");
    spy.mockRestore();
  });
});
