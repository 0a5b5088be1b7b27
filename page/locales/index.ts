import en from "./en";

type Table = Record<string, string>;

// English ships with the page: it is the fallback of every lookup, so a table
// may leave keys out and those show in English. Every other table is a chunk
// of its own, fetched when its language is chosen, so the page's first chunk
// carries only the texts it shows.
const loaders: Record<string, () => Promise<{ default: Table }>> = {
  ja: () => import("./ja"),
  de: () => import("./de"),
  es: () => import("./es"),
  fr: () => import("./fr"),
  ko: () => import("./ko"),
  pt: () => import("./pt"),
  vi: () => import("./vi"),
  "zh-hans": () => import("./zh-hans"),
  "zh-hant": () => import("./zh-hant"),
};

/** The language codes that have a table of interface texts. */
export const TABLE_LANGUAGES: readonly string[] = ["en", ...Object.keys(loaders)];

/** Interface texts by language code: English, and each table loaded so far. */
export const translationTables: Record<string, Table> = { en };

const pending = new Map<string, Promise<void>>();

/** True when lookups in `code` need nothing more: its table is in, or it has none. */
export function isTableLoaded(code: string): boolean {
  return Object.hasOwn(translationTables, code) || !Object.hasOwn(loaders, code);
}

/**
 * Loads the table of `code` once; later calls share the first load. A failed
 * load rejects and is tried again on the next call.
 */
export function loadTable(code: string): Promise<void> {
  if (isTableLoaded(code)) return Promise.resolve();
  let load = pending.get(code);
  if (!load) {
    load = loaders[code]().then(
      (module) => {
        translationTables[code] = module.default;
        pending.delete(code);
      },
      (error: unknown) => {
        pending.delete(code);
        throw error;
      },
    );
    pending.set(code, load);
  }
  return load;
}
