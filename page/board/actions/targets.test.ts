import { describe, expect, it } from "vitest";
import { fakePlatform, type Handler } from "./fakePlatform";
import { openInExplorer } from "./targets";

describe("openInExplorer", () => {
  it.each([
    ["opens a folder", { is_directory: () => true }, {}, ["openPath"]],
    ["reveals a file", { is_directory: () => false }, {}, ["reveal"]],
    [
      "opens a file it cannot reveal",
      { is_directory: () => false },
      { reveal: "x" },
      ["reveal", "openPath"],
    ],
    ["opens when the folder check fails", {}, {}, ["openPath"]],
    [
      "reveals when opening fails after a failed check",
      {},
      { openPath: "x" },
      ["openPath", "reveal"],
    ],
  ] as [string, Record<string, Handler>, Record<string, unknown>, string[]][])(
    "%s",
    async (_, host, failing, steps) => {
      const { platform, log } = fakePlatform(host, failing);
      await openInExplorer(' "/a/b" ', platform);
      expect(log.filter(([n]) => n !== "is_directory")).toEqual(steps.map((s) => [s, "/a/b"]));
    },
  );

  it("rejects with the last failure", async () => {
    const { platform } = fakePlatform({}, { openPath: "first", reveal: "last" });
    await expect(openInExplorer("/a", platform)).rejects.toBe("last");
  });
});
