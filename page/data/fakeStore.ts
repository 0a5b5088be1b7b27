// An in-memory store for tests. Values go through JSON on the way in and out,
// as they do through the host, and every set and save is recorded in order.
import type { StoreBackend } from "./store";

export type StoreWrite =
  { op: "set"; key: string; value: unknown } | { op: "delete"; key: string } | { op: "save" };

export interface FakeStore extends StoreBackend {
  readonly data: Map<string, unknown>;
  readonly writes: StoreWrite[];
  recovered: string | null;
  /** Makes the named operation reject with the given text from now on; null ends that. */
  failOn(op: "get" | "set" | "delete" | "save", text: string | null): void;
}

const copy = (value: unknown): unknown =>
  value === undefined ? undefined : JSON.parse(JSON.stringify(value));

export function createFakeStore(initial: Record<string, unknown> = {}): FakeStore {
  const data = new Map<string, unknown>(Object.entries(initial).map(([k, v]) => [k, copy(v)]));
  const writes: StoreWrite[] = [];
  const failures = new Map<string, string>();
  const check = (op: string) => {
    const text = failures.get(op);
    if (text !== undefined) return Promise.reject(text);
    return null;
  };
  return {
    data,
    writes,
    recovered: null,
    failOn(op, text) {
      if (text === null) failures.delete(op);
      else failures.set(op, text);
    },
    get<T>(key: string) {
      return check("get") ?? Promise.resolve(copy(data.get(key)) as T | undefined);
    },
    set(key: string, value: unknown) {
      const failed = check("set");
      if (failed) return failed;
      writes.push({ op: "set", key, value: copy(value) });
      data.set(key, copy(value));
      return Promise.resolve();
    },
    delete(key: string) {
      const failed = check("delete");
      if (failed) return failed;
      writes.push({ op: "delete", key });
      return Promise.resolve(data.delete(key));
    },
    keys() {
      return check("get") ?? Promise.resolve([...data.keys()]);
    },
    save() {
      const failed = check("save");
      if (failed) return failed;
      writes.push({ op: "save" });
      return Promise.resolve();
    },
  };
}
