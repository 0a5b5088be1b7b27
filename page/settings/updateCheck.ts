// The update check: the version document (a small JSON object naming the
// latest version, its release notes and where to download it), read as
// plain data with every field checked by type, and the order of versions.
import { getAppVersion, isPlainObject } from "../data/settings";

/** An update the version document offers. */
export interface UpdateInfo {
  version: string;
  /** Shown as text with its line breaks; "" when there are none. */
  releaseNotes: string;
  /** "" when there is none. */
  downloadUrl: string;
}

/** How long the whole check may take, and the largest document read. */
export const UPDATE_CHECK_TIMEOUT_MS = 10_000;
export const MAX_UPDATE_DOCUMENT_BYTES = 64 * 1024;

/** The numbers of a version: one leading "v" or "V" dropped, parts that are no number count as 0. */
function versionParts(version: string): number[] {
  return version
    .replace(/^[vV]/, "")
    .split(".")
    .map((part) => {
      const n = Number(part);
      return Number.isFinite(n) ? n : 0;
    });
}

/** Whether `latest` is newer than `current`, comparing their numbers part by part. */
export function isNewerVersion(current: string, latest: string): boolean {
  const a = versionParts(current);
  const b = versionParts(latest);
  for (let i = 0; i < Math.max(a.length, b.length); i++) {
    const x = a[i] ?? 0;
    const y = b[i] ?? 0;
    if (y > x) return true;
    if (y < x) return false;
  }
  return false;
}

/**
 * The update entry of a version document: its `default` member when it has
 * one, else its top level when that names a version. None without a text
 * `version`; notes and address that are not texts count as absent.
 */
export function entryFromDocument(doc: unknown): UpdateInfo | null {
  if (!isPlainObject(doc)) return null;
  const entry = doc.default !== undefined ? doc.default : doc.version !== undefined ? doc : null;
  if (!isPlainObject(entry) || typeof entry.version !== "string" || entry.version === "") {
    return null;
  }
  const text = (value: unknown) => (typeof value === "string" ? value : "");
  return {
    version: entry.version,
    releaseNotes: text(entry.releaseNotes),
    downloadUrl: text(entry.downloadUrl),
  };
}

/** Whether the page may ask this address: a web address, nothing else. */
export function isFetchableAddress(url: string): boolean {
  try {
    const { protocol } = new URL(url);
    return protocol === "https:" || protocol === "http:";
  } catch {
    return false;
  }
}

/** Whether a download address may be opened: https only. */
export function isOpenableDownload(url: string): boolean {
  try {
    return new URL(url).protocol === "https:";
  } catch {
    return false;
  }
}

/**
 * The body of a response as text, refused past `maxBytes`: a declared length
 * beyond it before any of the body is read, an undeclared one as soon as the
 * bytes read pass it. The caller aborts the request when this throws, so
 * the rest of the body is never downloaded.
 */
async function cappedText(response: Response, maxBytes: number): Promise<string> {
  const declared = Number(response.headers.get("content-length"));
  if (Number.isFinite(declared) && declared > maxBytes) {
    throw new Error(`document too large (${declared} bytes declared)`);
  }
  if (!response.body) return "";
  const reader = response.body.getReader();
  const chunks: Uint8Array[] = [];
  let size = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    size += value.byteLength;
    if (size > maxBytes) {
      await reader.cancel();
      throw new Error("document too large");
    }
    chunks.push(value);
  }
  const all = new Uint8Array(size);
  let at = 0;
  for (const chunk of chunks) {
    all.set(chunk, at);
    at += chunk.byteLength;
  }
  return new TextDecoder().decode(all);
}

export interface FetchUpdateOptions {
  /** The version document's address. */
  url: string;
  current?: string;
  fetch?: typeof fetch;
  timeoutMs?: number;
  maxBytes?: number;
}

/**
 * Asks the version document whether a newer version than `current` exists.
 * Gives the update, or none: when the document names no newer version, and
 * on every failure (network, an error status, a time-out, a body too large
 * or not JSON), each logged as a warning. Never throws.
 */
export async function fetchUpdateInfo({
  url,
  current = getAppVersion(),
  fetch: fetchImpl = fetch,
  timeoutMs = UPDATE_CHECK_TIMEOUT_MS,
  maxBytes = MAX_UPDATE_DOCUMENT_BYTES,
}: FetchUpdateOptions): Promise<UpdateInfo | null> {
  const abort = new AbortController();
  const timer = setTimeout(
    () => abort.abort(new Error(`no answer within ${timeoutMs} ms`)),
    timeoutMs,
  );
  try {
    const response = await fetchImpl(url, {
      cache: "no-store",
      credentials: "omit",
      redirect: "follow",
      signal: abort.signal,
    });
    if (!response.ok) {
      console.warn("Failed to fetch update info:", response.status);
      return null;
    }
    const entry = entryFromDocument(JSON.parse(await cappedText(response, maxBytes)));
    if (!entry) {
      console.warn("The version document names no version.");
      return null;
    }
    return isNewerVersion(current, entry.version) ? entry : null;
  } catch (error) {
    console.warn("Error checking for updates:", abort.signal.aborted ? abort.signal.reason : error);
    return null;
  } finally {
    clearTimeout(timer);
    // Whatever ended the check, nothing more of the document is downloaded.
    abort.abort(new Error("update check ended"));
  }
}
