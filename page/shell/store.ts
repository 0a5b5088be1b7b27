import { invoke, pluginCmd, type Json } from "./bridge";

const cmd = (op: string) => pluginCmd("store", op);

// A key-value store kept by the host in one JSON file; the host reads the
// same object, so values set here are what it sees after save().
export class Store {
  readonly rid: number;
  /** Set when the file could not be read at load and was moved aside. */
  readonly recovered: string | null;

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
  set(key: string, value: unknown): Promise<void> {
    let json: string | undefined;
    try {
      json = JSON.stringify(value) as string | undefined;
    } catch (e) {
      return Promise.reject(`invalid args \`json\` for command \`${cmd("set")}\`: ${String(e)}`);
    }
    return invoke(cmd("set"), { rid: this.rid, key, json });
  }
  has(key: string): Promise<boolean> {
    return invoke(cmd("has"), { rid: this.rid, key });
  }
  delete(key: string): Promise<boolean> {
    return invoke(cmd("delete"), { rid: this.rid, key });
  }
  clear(): Promise<void> {
    return invoke(cmd("clear"), { rid: this.rid });
  }
  reset(): Promise<void> {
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
