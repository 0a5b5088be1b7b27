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

/** The snapshot of the store file `file` in `doc`'s data element, or null. */
export function takeStoreSnapshot(doc: Document, file: string): StoreSnapshot | null {
  const element = doc.getElementById(DOCUMENT_DATA_ID);
  if (!element) return null;
  const text = element.textContent;
  element.remove();
  let data: unknown;
  try {
    data = JSON.parse(text);
  } catch {
    return null;
  }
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
