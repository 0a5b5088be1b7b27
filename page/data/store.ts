// The page's one handle on the key-value store file "store.json". Every
// stored key of the page ("settings", "profile_data" and the older "tabs" and
// "items") is read and written through `appStore`.
import { load } from "../shell/store";
import type { StoreSnapshot } from "./storeSnapshot";

/** The part of a key-value store that the page uses. */
export interface StoreBackend {
  get<T = unknown>(key: string): Promise<T | undefined>;
  set(key: string, value: unknown): Promise<void>;
  delete(key: string): Promise<boolean>;
  keys(): Promise<string[]>;
  save(): Promise<void>;
  /** The host's notice when it could not read the file and started empty. */
  readonly recovered?: string | null;
}

export const STORE_FILE = "store.json";

export type StoreOperation = "open" | "get" | "set" | "delete" | "keys" | "save";

const operationVerb = { get: "read", set: "write", delete: "remove" } as const;

/**
 * A failing store operation. The host rejects with a plain text; this keeps
 * that text and says which operation and key failed, so the root component can
 * show it instead of its loading screen.
 */
export class StoreError extends Error {
  readonly operation: StoreOperation;
  readonly key: string | undefined;
  readonly detail: string;

  constructor(operation: StoreOperation, key: string | undefined, cause: unknown) {
    const detail = errorDetail(cause);
    const what =
      operation === "open"
        ? `open ${STORE_FILE}`
        : operation === "save"
          ? `save ${STORE_FILE}`
          : operation === "keys"
            ? `list the keys in ${STORE_FILE}`
            : `${operationVerb[operation]} "${key ?? ""}" in ${STORE_FILE}`;
    super(`Could not ${what}: ${detail}`, { cause });
    this.name = "StoreError";
    this.operation = operation;
    this.key = key;
    this.detail = detail;
  }
}

function errorDetail(cause: unknown): string {
  if (typeof cause === "string") return cause;
  if (cause instanceof Error) return cause.message;
  return String(cause);
}

/** A readable text for any error a load or save may throw. */
export function errorText(error: unknown): string {
  return errorDetail(error);
}

const openDefault = (): Promise<StoreBackend> => load(STORE_FILE);

let injected: StoreBackend | null = null;
let opening: Promise<StoreBackend> | null = null;
/**
 * Values the document came with. Each key is read from it once; the first
 * change to the store drops it, so nothing older than a change is read.
 */
let snapshot: StoreSnapshot | null = null;

/** The stored value of `key` from the document's snapshot, once. */
function fromSnapshot(key: string): { value: unknown } | null {
  if (!snapshot?.read.has(key)) return null;
  const value = snapshot.values.get(key);
  snapshot.read.delete(key);
  snapshot.values.delete(key);
  return { value };
}

/** Opens the store file on first use; a failed open is retried on the next use. */
function backend(): Promise<StoreBackend> {
  if (injected) return Promise.resolve(injected);
  if (!opening) {
    opening = openDefault().catch((cause: unknown) => {
      opening = null;
      throw cause instanceof StoreError ? cause : new StoreError("open", undefined, cause);
    });
  }
  return opening;
}

async function run<T>(
  operation: StoreOperation,
  key: string | undefined,
  body: (store: StoreBackend) => Promise<T>,
): Promise<T> {
  const store = await backend();
  try {
    return await body(store);
  } catch (cause) {
    throw cause instanceof StoreError ? cause : new StoreError(operation, key, cause);
  }
}

/**
 * The shared store handle. The file is opened on the first call; failures
 * reject with a `StoreError`.
 */
export const appStore = {
  get<T = unknown>(key: string): Promise<T | undefined> {
    const taken = fromSnapshot(key);
    if (taken) return Promise.resolve(taken.value as T | undefined);
    return run("get", key, (s) => s.get<T>(key));
  },
  set(key: string, value: unknown): Promise<void> {
    snapshot = null;
    return run("set", key, (s) => s.set(key, value));
  },
  delete(key: string): Promise<boolean> {
    snapshot = null;
    return run("delete", key, (s) => s.delete(key));
  },
  keys(): Promise<string[]> {
    return run("keys", undefined, (s) => s.keys());
  },
  save(): Promise<void> {
    snapshot = null;
    return run("save", undefined, (s) => s.save());
  },
  /**
   * The host's notice when "store.json" could not be read and was moved aside
   * (the page then starts from defaults), or null.
   */
  async recoveredNotice(): Promise<string | null> {
    if (snapshot) return snapshot.recovered;
    return (await backend()).recovered ?? null;
  },
};

/**
 * Reads at start come from `values` (the document's snapshot of the store
 * file) instead of the host; null reads from the host again.
 */
export function setStoreSnapshot(values: StoreSnapshot | null): void {
  snapshot = values;
}

/**
 * Replaces the store behind `appStore` (tests use an in-memory store);
 * null goes back to the store file, opened again on next use.
 */
export function injectAppStore(store: StoreBackend | null): void {
  injected = store;
  opening = null;
  snapshot = null;
}
