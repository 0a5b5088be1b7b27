// Interface texts: a lookup by key in the table of the chosen language, then
// in English, then the key itself. A language's table is looked up only once
// it is loaded (`loadLanguage`); until then its texts show in English.
import { isTableLoaded, loadTable, translationTables } from "./index";

export type TranslationTables = Record<string, Record<string, string>>;

export interface Translator {
  /** The text for a key. */
  t: (key: string) => string;
  /** The resolved language code (possibly one without a table). */
  lang: string;
}

const FALLBACK_LANGUAGE = "en";
const PREFIX_LANGUAGES = ["ja", "de", "es", "fr", "ko", "pt", "vi"] as const;

function browserLanguage(): string {
  return typeof navigator !== "undefined" && typeof navigator.language === "string"
    ? navigator.language
    : "";
}

/**
 * The language code for the settings' `language`. A set code other than
 * "auto" is used as it stands; otherwise the web view's language tag decides.
 */
export function resolveLanguage(
  language?: string | null,
  languageTag: string = browserLanguage(),
): string {
  if (language && language !== "auto") return language;
  const tag = languageTag.toLowerCase();
  const prefixed = PREFIX_LANGUAGES.find((code) => tag.startsWith(code));
  if (prefixed) return prefixed;
  if (tag === "zh-cn" || tag === "zh-hans") return "zh-hans";
  if (tag === "zh-tw" || tag === "zh-hk" || tag === "zh-hant") return "zh-hant";
  return FALLBACK_LANGUAGE;
}

/** A translator for the settings' `language`; cheap, keeps no state. */
export function createTranslator(
  language?: string | null,
  tables: TranslationTables = translationTables,
  languageTag?: string,
): Translator {
  const lang = resolveLanguage(language, languageTag);
  const english = Object.hasOwn(tables, FALLBACK_LANGUAGE) ? tables[FALLBACK_LANGUAGE] : {};
  const table = Object.hasOwn(tables, lang) ? tables[lang] : english;
  const lookup = (source: Record<string, string>, key: string): string | undefined =>
    Object.hasOwn(source, key) && source[key] ? source[key] : undefined;
  return { lang, t: (key) => lookup(table, key) ?? lookup(english, key) ?? key };
}

/** True when the texts of the settings' `language` can be shown at once. */
export function isLanguageLoaded(language?: string | null): boolean {
  return isTableLoaded(resolveLanguage(language));
}

/**
 * Loads the table of the settings' `language`, so that translators made
 * afterwards show its texts. Rejects when the table could not be loaded.
 */
export function loadLanguage(language?: string | null): Promise<void> {
  return loadTable(resolveLanguage(language));
}

/**
 * A translator for the settings' `language` once its table is loaded; when
 * the table cannot be loaded (logged), its texts show in English.
 */
export async function loadTranslator(language?: string | null): Promise<Translator> {
  await loadLanguage(language).catch((error: unknown) =>
    console.error("Failed to load the interface texts:", error),
  );
  return createTranslator(language);
}

/** The translator under the name the rest of the page uses. */
export const getTranslator = createTranslator;
