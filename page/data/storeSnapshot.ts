// Stored values the host put into the page's document when it served it:
// the values of that moment for the keys the start-up reads, so that the
// first picture needs no call to the host. The element is read once and
// taken out of the document; anything unexpected in it means no snapshot,
// and the page asks the host instead.

/** The id of the script element the host puts the data in. */
export const DOCUMENT_DATA_ID = "document-data";

export interface StoreSnapshot {
  /** The host's notice when it could not read the file and started empty. */
  recovered: string | null;
  /** The keys the host looked up; those without a value are not stored. */
  read: Set<string>;
  values: Map<string, unknown>;
}

const isRecord = (v: unknown): v is Record<string, unknown> =>
  typeof v === "object" && v !== null && !Array.isArray(v);

/**
 * The content of `doc`'s data element, taken out of the document, or null
 * when there is none or it is no JSON.
 */
export function takeDocumentData(doc: Document): unknown {
  const element = doc.getElementById(DOCUMENT_DATA_ID);
  if (!element) return null;
  const text = element.textContent;
  element.remove();
  try {
    return JSON.parse(text) as unknown;
  } catch {
    return null;
  }
}

/** The snapshot of the store file `file` in `doc`'s data element, or null. */
export function takeStoreSnapshot(doc: Document, file: string): StoreSnapshot | null {
  return storeSnapshotIn(takeDocumentData(doc), file);
}

/** The snapshot of the store file `file` in the document's data, or null. */
export function storeSnapshotIn(data: unknown, file: string): StoreSnapshot | null {
  const store = isRecord(data) ? data[file] : undefined;
  if (!isRecord(store)) return null;
  const { recovered, read, values } = store;
  if (recovered !== null && typeof recovered !== "string") return null;
  if (!Array.isArray(read) || !read.every((k) => typeof k === "string")) return null;
  if (!isRecord(values)) return null;
  const keys = new Set(read as string[]);
  return {
    recovered,
    read: keys,
    values: new Map(Object.entries(values).filter(([key]) => keys.has(key))),
  };
}

/**
 * The program icons the host made ahead for the tab the board opens on, by
 * path, from the document's data: only well-formed entries.
 */
export function appIconsIn(data: unknown): Map<string, string> {
  const icons = isRecord(data) ? data.appIcons : undefined;
  if (!isRecord(icons)) return new Map();
  return new Map(
    Object.entries(icons).filter(
      (entry): entry is [string, string] =>
        typeof entry[1] === "string" && entry[1].startsWith("data:image/png;base64,"),
    ),
  );
}
