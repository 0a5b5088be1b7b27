import { beforeEach, expect, it, vi } from "vitest";
import { invoke } from "./bridge";
import { openPath, openUrl, revealItemInDir } from "./opener";

vi.mock("./bridge", () => ({
  invoke: vi.fn(),
  pluginCmd: (c: string, o: string) => `plugin:${c}|${o}`,
}));

beforeEach(() => {
  vi.mocked(invoke).mockReset();
});

it("sends each operation to the opener with its argument", async () => {
  vi.mocked(invoke).mockResolvedValue(null);
  await openPath("/a b");
  await openUrl("https://example.org");
  await revealItemInDir("/a b/c");
  expect(vi.mocked(invoke).mock.calls).toEqual([
    ["plugin:opener|open_path", { path: "/a b" }],
    ["plugin:opener|open_url", { url: "https://example.org" }],
    ["plugin:opener|reveal_item_in_dir", { paths: ["/a b/c"] }],
  ]);
});

it("rejects with the opener's text", async () => {
  const refusal = "Command plugin:opener|open_path not allowed by ACL";
  vi.mocked(invoke).mockRejectedValue(refusal);
  await expect(openPath("/x")).rejects.toBe(refusal);
});
