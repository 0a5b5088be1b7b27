import { beforeEach, expect, it, vi } from "vitest";
import { invoke } from "./bridge";
import { Store, textChange } from "./store";

vi.mock("./bridge", () => ({
  invoke: vi.fn(),
  pluginCmd: (c: string, o: string) => `plugin:${c}|${o}`,
}));

beforeEach(() => {
  vi.mocked(invoke).mockReset();
  vi.mocked(invoke).mockResolvedValue(null);
});

interface SetArgs {
  key: string;
  json?: string;
  tag?: string;
  change?: { base: string; at: number; remove: number };
  text?: string;
}

// The host's side of setting a text: a change is taken only against the text
// held under its base tag, as the host does.
function fakeHost() {
  const held = new Map<string, { text: string; tag?: string }>();
  vi.mocked(invoke).mockImplementation((cmd: string, args?: Record<string, unknown>) => {
    const a = args as unknown as SetArgs;
    if (cmd === "plugin:store|delete") {
      held.delete(a.key);
      return Promise.resolve(true);
    }
    if (cmd !== "plugin:store|set") return Promise.resolve(null);
    if (a.change) {
      const now = held.get(a.key);
      if (!now || now.tag !== a.change.base)
        return Promise.reject("not the one the change was made to");
      const { at, remove } = a.change;
      held.set(a.key, {
        text: now.text.slice(0, at) + (a.text ?? "") + now.text.slice(at + remove),
        tag: a.tag,
      });
      return Promise.resolve(null);
    }
    if (a.json === undefined) return Promise.reject("missing value");
    held.set(a.key, { text: a.json, tag: a.tag });
    return Promise.resolve(null);
  });
  return held;
}

const sets = () =>
  vi
    .mocked(invoke)
    .mock.calls.filter(([c]) => c === "plugin:store|set")
    .map(([, a]) => a as unknown as SetArgs);

it("hands a value over as its JSON text, named by a tag", async () => {
  const store = new Store(7, null);
  await store.set("profile_data", { items: [{ id: "a", x: 1 }], note: undefined });
  await store.set("gone", undefined);
  expect(vi.mocked(invoke).mock.calls).toEqual([
    [
      "plugin:store|set",
      {
        rid: 7,
        key: "profile_data",
        json: '{"items":[{"id":"a","x":1}]}',
        tag: expect.any(String),
      },
    ],
    ["plugin:store|set", { rid: 7, key: "gone", json: undefined }],
  ]);
});

it("refuses a value without JSON text before calling the host", async () => {
  const cyclic: Record<string, unknown> = {};
  cyclic.self = cyclic;
  await expect(new Store(7, null).set("k", cyclic)).rejects.toMatch(
    /^invalid args `json` for command `plugin:store\|set`: /,
  );
  expect(invoke).not.toHaveBeenCalled();
});

it("finds what changed between two texts, never splitting a character", () => {
  const long = "x".repeat(3000);
  const cases: [string, string, string][] = [
    ["same", "abc", "abc"],
    ["changed in the middle", "abcdef", "abXYef"],
    ["inserted", "abef", "abcdef"],
    ["removed", "abcdef", "af"],
    ["from empty", "", "abc"],
    ["to empty", "abc", ""],
    ["repeated letters", "aaaa", "aaaaaa"],
    ["past whole blocks", `${long}a${long}`, `${long}b${long}`],
    ["near the ends of whole blocks", `${long}ab`, `ba${long}`],
    ["second halves of a pair differ", "a\u{1F600}b", "a\u{1F601}b"],
    ["first halves of a pair differ", "a\u{1F600}b", "a\u{2F600}b"],
    ["a pair against a plain letter", "x\u{1F600}", "x\u{1F600}\u{1F600}"],
  ];
  for (const [what, before, after] of cases) {
    const { at, remove, text } = textChange(before, after);
    expect(before.slice(0, at) + text + before.slice(at + remove), what).toBe(after);
    expect(at + remove, what).toBeLessThanOrEqual(before.length);
    for (const [t, i] of [
      [before, at],
      [before, at + remove],
      [after, at],
      [after, at + text.length],
    ] as const) {
      const unit = t.charCodeAt(i);
      expect(unit >= 0xdc00 && unit <= 0xdfff, `${what}: splits a pair at ${i}`).toBe(false);
    }
  }
  expect(textChange(`${long}a${long}`, `${long}b${long}`)).toEqual({
    at: 3000,
    remove: 1,
    text: "b",
  });
});

it("hands over only what changed since the text last set, in order", async () => {
  const held = fakeHost();
  const store = new Store(7, null);
  const board = {
    items: Array.from({ length: 50 }, (_, i) => ({ id: `w${i}`, title: `Widget ${i}` })),
  };
  await store.set("profile_data", board);
  board.items[20].title = "Renamed 日本 \u{1F600}";
  // Made one after the other without waiting: the second goes after the first.
  const first = store.set("profile_data", board);
  board.items[40].title = "Also renamed";
  const second = store.set("profile_data", structuredClone(board));
  await Promise.all([first, second]);
  expect(held.get("profile_data")?.text).toBe(JSON.stringify(board));
  const [whole, ...changes] = sets();
  expect(whole.json).toBeDefined();
  expect(changes.map((c) => [c.json, c.change?.base])).toEqual([
    [undefined, whole.tag],
    [undefined, changes[0].tag],
  ]);
  expect(changes.every((c) => (c.text?.length ?? Infinity) < 40)).toBe(true);
  expect(new Set(sets().map((c) => c.tag)).size).toBe(3);
});

it("sends the whole text when the host no longer holds the one a change was made to", async () => {
  const held = fakeHost();
  const store = new Store(7, null);
  await store.set("k", { n: 1 });
  // Another window set the key meanwhile.
  held.set("k", { text: '{"n":5}', tag: "other" });
  await store.set("k", { n: 2 });
  expect(held.get("k")?.text).toBe('{"n":2}');
  expect(sets().map((c) => (c.change ? "change" : "whole"))).toEqual(["whole", "change", "whole"]);

  // Removed through this store: no change is tried against it.
  await store.delete("k");
  await store.set("k", { n: 3 });
  expect(sets().at(-1)?.json).toBe('{"n":3}');

  // The whole text's refusal is the caller's error; nothing is kept to change.
  vi.mocked(invoke).mockRejectedValue("the file would grow");
  await expect(store.set("k", { n: 4 })).rejects.toBe("the file would grow");
  await expect(store.set("k", { n: 4 })).rejects.toBe("the file would grow");
  expect(
    sets()
      .slice(-3)
      .map((c) => (c.change ? "change" : "whole")),
  ).toEqual(["change", "whole", "whole"]);
});

it("stores lone surrogates as U+FFFD, and later changes apply to that text", async () => {
  const held = fakeHost();
  const store = new Store(7, null);
  await store.set("profile_data", { title: "a\ud800b", "\udc00": 1 });
  await store.set("profile_data", { title: "a\ud800c", "\udc00": 1 });
  expect(held.get("profile_data")?.text).toBe('{"title":"a\\ufffdc","\\ufffd":1}');
  expect(sets()[1].change).toBeDefined();
});
