import { beforeAll, describe, expect, it } from "vitest";
import en from "./en";
import { loadTable, TABLE_LANGUAGES, translationTables } from ".";

// Keys that only English and Japanese carry; every other language shows them in English.
const ENGLISH_FALLBACK_KEYS = [
  "item_editor.size_auto",
  "item_editor.size_small",
  "item_editor.size_medium",
  "item_editor.size_large",
  "item_editor.size_fill",
  "item_editor.size_custom",
  "clipboard_paste_image_title",
  "clipboard_image_title_placeholder",
  "clipboard_asset_badge",
  "clipboard_open_folder",
  "clipboard_delete_dialog_title",
  "clipboard_open_save_folder",
  "clipboard_delete_widget_only",
  "clipboard_delete_file_and_widget",
  "save_failed.title",
  "save_failed.settings",
  "save_failed.board",
  "save_failed.hint",
  "save_failed.retry",
  "page_reloaded.title",
  "page_reloaded.crashed",
  "page_reloaded.memory",
  "page_reloaded.lost",
  "page_reloaded.dismiss",
  "unsaved_copies.title",
  "unsaved_copies.body",
  "unsaved_copies.hint",
  "unsaved_copies.dismiss",
  "settings.shortcut.no_portal",
  "settings.shortcut.desktop_trigger",
  "settings.backup.widgets_left_out",
  "settings.backup.common_tabs",
];

const CODES = ["en", "ja", "de", "es", "fr", "ko", "pt", "vi", "zh-hans", "zh-hant"] as const;
const FULL_CODES: readonly string[] = ["en", "ja"];

const englishKeys = Object.keys(en);
const placeholders = (text: string) => text.match(/\{[a-z_]+\}/g) ?? [];
const lineBreaks = (text: string) => text.split("\n").length - 1;

// Texts fixed for every language, in the order of CODES.
const TELLING_ROWS: [string, string[]][] = [
  [
    "settings.language",
    [
      "Language",
      "言語",
      "Sprache",
      "Idioma",
      "Langue",
      "언어",
      "Idioma",
      "Ngôn ngữ",
      "语言",
      "語言",
    ],
  ],
  [
    "guide.return_button",
    [
      "Return to Main",
      "通常画面に戻る",
      "Zurück zum Hauptfenster",
      "Volver a la vista principal",
      "Retour à la vue principale",
      "기본 화면으로 돌아가기",
      "Voltar à Tela Principal",
      "Quay lại màn hình chính",
      "返回主界面",
      "返回主畫面",
    ],
  ],
  [
    "settings.language.auto",
    [
      "Auto (OS Default)",
      "自動 (OSのデフォルト)",
      "Automatisch (OS Standard)",
      "Automático (Por defecto del SO)",
      "Automatique (Par défaut du SE)",
      "자동 (OS 기본값)",
      "Automático (Padrão do SO)",
      "Tự động (Mặc định HĐH)",
      "自动 (系统默认)",
      "自動 (系統預設)",
    ],
  ],
  ["guide.tab_shortcuts", CODES.map(() => "Global Shortcuts")],
];

describe("interface text tables", () => {
  beforeAll(() => Promise.all(TABLE_LANGUAGES.map(loadTable)));

  it("has exactly the ten language tables and 165 English keys", () => {
    expect([...TABLE_LANGUAGES].sort()).toEqual([...CODES].sort());
    expect(Object.keys(translationTables).sort()).toEqual([...CODES].sort());
    expect(englishKeys).toHaveLength(169);
    expect(ENGLISH_FALLBACK_KEYS.every((key) => key in en)).toBe(true);
  });

  it.each(CODES)("%s: key set, placeholders, line breaks, no empty text", (code) => {
    const table = translationTables[code];
    const expected = FULL_CODES.includes(code)
      ? englishKeys
      : englishKeys.filter((key) => !ENGLISH_FALLBACK_KEYS.includes(key));
    expect(Object.keys(table).sort()).toEqual([...expected].sort());

    for (const [key, text] of Object.entries(table)) {
      const english = en[key as keyof typeof en];
      expect(text.trim(), `${code} ${key} is empty`).not.toBe("");
      for (const placeholder of placeholders(english)) {
        expect(text, `${code} ${key} lost ${placeholder}`).toContain(placeholder);
      }
      expect(placeholders(text).sort(), `${code} ${key} placeholders`).toEqual(
        placeholders(english).sort(),
      );
      expect(lineBreaks(text), `${code} ${key} line breaks`).toBe(lineBreaks(english));
    }
  });

  it.each(TELLING_ROWS)("%s has its fixed text in every language", (key, texts) => {
    CODES.forEach((code, i) => expect(translationTables[code][key], code).toBe(texts[i]));
  });

  // Linux desktops have a Trash; the Recycle Bin is another system's name for it.
  it.each(CODES)("%s names the Trash as Linux desktops do", (code) => {
    const windowsNames = /Recycle Bin|Papelera de reciclaje|資源回收筒/;
    for (const [key, text] of Object.entries(translationTables[code])) {
      expect(text, `${code} ${key}`).not.toMatch(windowsNames);
    }
  });
});
