import { invoke, pluginCmd, type Json } from "./bridge";
import { wellFormedJson } from "./wellFormed";

const cmd = (op: string) => pluginCmd("store", op);

/** What differs between two texts: `remove` code units at `at` of the first become `text`. */
export interface TextChange {
  at: number;
  remove: number;
  text: string;
}

const isHighSurrogate = (c: number) => c >= 0xd800 && c <= 0xdbff;
const isLowSurrogate = (c: number) => c >= 0xdc00 && c <= 0xdfff;

// Compared a block at a time: comparing two slices is far quicker than a
// loop over their code units.
const BLOCK = 1024;

/**
 * The part of `after` that differs from `before`, between their longest
 * common start and end. Its ends never split a surrogate pair, so both lie
 * between whole characters of either text.
 */
export function textChange(before: string, after: string): TextChange {
  const shorter = Math.min(before.length, after.length);
  let head = 0;
  while (
    head + BLOCK <= shorter &&
    before.slice(head, head + BLOCK) === after.slice(head, head + BLOCK)
  ) {
    head += BLOCK;
  }
  while (head < shorter && before.charCodeAt(head) === after.charCodeAt(head)) head++;
  if (head > 0 && isHighSurrogate(before.charCodeAt(head - 1))) head--;
  let tail = 0;
  const room = shorter - head;
  while (
    tail + BLOCK <= room &&
    before.slice(before.length - tail - BLOCK, before.length - tail) ===
      after.slice(after.length - tail - BLOCK, after.length - tail)
  ) {
    tail += BLOCK;
  }
  while (
    tail < room &&
    before.charCodeAt(before.length - 1 - tail) === after.charCodeAt(after.length - 1 - tail)
  ) {
    tail++;
  }
  if (tail > 0 && isLowSurrogate(before.charCodeAt(before.length - tail))) tail--;
  return {
    at: head,
    remove: before.length - head - tail,
    text: after.slice(head, after.length - tail),
  };
}

// A name for the texts this store sets, unlike any other page's: the host
// takes a change only against the text it holds under the same tag.
function tagPrefix(): string {
  return `${crypto.randomUUID()}:`;
}

// A key-value store kept by the host in one JSON file; the host reads the
// same object, so values set here are what it sees after save().
export class Store {
  readonly rid: number;
  /** Set when the file could not be read at load and was moved aside. */
  readonly recovered: string | null;
  // The text last set under each key and its tag: the next set of the key
  // hands over only what changed in it, which for a large board with one
  // widget changed is a few bytes instead of all of it.
  private readonly sent = new Map<string, { text: string; tag: string }>();
  // The set in progress for each key: sets of one key reach the host in the
  // order they were made, a retry included.
  private readonly setting = new Map<string, Promise<void>>();
  private readonly tags = tagPrefix();
  private setCount = 0;

  constructor(rid: number, recovered: string | null) {
    this.rid = rid;
    this.recovered = recovered;
  }

  async get<T = Json>(key: string): Promise<T | undefined> {
    const [value, exists] = await invoke<[Json, boolean]>(cmd("get"), { rid: this.rid, key });
    return exists ? (value as T) : undefined;
  }
  // The value goes over as its JSON text, which the host checks and keeps
  // as it is: a large board is never rebuilt as a tree on the host's side.
  // A value without JSON text (undefined) is refused by the host, as before.
  // Lone surrogates in its strings are stored as U+FFFD.
  set(key: string, value: unknown): Promise<void> {
    let json: string | undefined;
    try {
      const text = JSON.stringify(value) as string | undefined;
      json = text === undefined ? undefined : wellFormedJson(text);
    } catch (e) {
      return Promise.reject(`invalid args \`json\` for command \`${cmd("set")}\`: ${String(e)}`);
    }
    const text = json;
    const before = this.setting.get(key) ?? Promise.resolve();
    const done = before.then(() => this.setText(key, text));
    const settled = done.catch(() => undefined);
    this.setting.set(key, settled);
    void settled.then(() => {
      if (this.setting.get(key) === settled) this.setting.delete(key);
    });
    return done;
  }
  // Hands the text over as what changed since the text last set under the
  // key, and whole when there is none or the host no longer holds that one
  // (another window set the key since, say); errors are those of the whole.
  private async setText(key: string, json: string | undefined): Promise<void> {
    const base = this.sent.get(key);
    this.sent.delete(key);
    if (json === undefined) return invoke(cmd("set"), { rid: this.rid, key, json });
    const tag = `${this.tags}${++this.setCount}`;
    if (base) {
      try {
        const { at, remove, text } = textChange(base.text, json);
        await invoke(cmd("set"), {
          rid: this.rid,
          key,
          change: { base: base.tag, at, remove },
          text,
          tag,
        });
        this.sent.set(key, { text: json, tag });
        return;
      } catch {
        // Sent whole below.
      }
    }
    await invoke(cmd("set"), { rid: this.rid, key, json, tag });
    this.sent.set(key, { text: json, tag });
  }
  has(key: string): Promise<boolean> {
    return invoke(cmd("has"), { rid: this.rid, key });
  }
  delete(key: string): Promise<boolean> {
    this.sent.delete(key);
    return invoke(cmd("delete"), { rid: this.rid, key });
  }
  clear(): Promise<void> {
    this.sent.clear();
    return invoke(cmd("clear"), { rid: this.rid });
  }
  reset(): Promise<void> {
    this.sent.clear();
    return invoke(cmd("reset"), { rid: this.rid });
  }
  keys(): Promise<string[]> {
    return invoke(cmd("keys"), { rid: this.rid });
  }
  values(): Promise<Json[]> {
    return invoke(cmd("values"), { rid: this.rid });
  }
  entries(): Promise<[string, Json][]> {
    return invoke(cmd("entries"), { rid: this.rid });
  }
  length(): Promise<number> {
    return invoke(cmd("length"), { rid: this.rid });
  }
  reload(): Promise<void> {
    this.sent.clear();
    return invoke(cmd("reload"), { rid: this.rid });
  }
  save(): Promise<void> {
    return invoke(cmd("save"), { rid: this.rid });
  }
}

export async function load(path: string): Promise<Store> {
  const r = await invoke<{ rid: number; recovered: string | null }>(cmd("load"), { path });
  return new Store(r.rid, r.recovered);
}
