import de from "./de";
import en from "./en";
import es from "./es";
import fr from "./fr";
import ja from "./ja";
import ko from "./ko";
import pt from "./pt";
import vi from "./vi";
import zhHans from "./zh-hans";
import zhHant from "./zh-hant";

// Interface texts by language code. English is the fallback of every lookup, so
// a table may leave keys out and those show in English.
export const translationTables: Record<string, Record<string, string>> = {
  en,
  ja,
  de,
  es,
  fr,
  ko,
  pt,
  vi,
  "zh-hans": zhHans,
  "zh-hant": zhHant,
};
