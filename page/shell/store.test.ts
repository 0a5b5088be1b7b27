import { beforeEach, expect, it, vi } from "vitest";
import { invoke } from "./bridge";
import { Store } from "./store";

vi.mock("./bridge", () => ({
  invoke: vi.fn(),
  pluginCmd: (c: string, o: string) => `plugin:${c}|${o}`,
}));

beforeEach(() => {
  vi.mocked(invoke).mockReset();
  vi.mocked(invoke).mockResolvedValue(null);
});

it("hands a value over as its JSON text", async () => {
  const store = new Store(7, null);
  await store.set("profile_data", { items: [{ id: "a", x: 1 }], note: undefined });
  await store.set("gone", undefined);
  expect(vi.mocked(invoke).mock.calls).toEqual([
    ["plugin:store|set", { rid: 7, key: "profile_data", json: '{"items":[{"id":"a","x":1}]}' }],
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
