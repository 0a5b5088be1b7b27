import { beforeEach, describe, expect, it, vi } from "vitest";
import { createGatheredHostQueries } from "./hostQueries";
import { answerFrom, hostCalls } from "../shared/testHost";

vi.mock("../shell/bridge", () => ({ invoke: vi.fn() }));

beforeEach(() => vi.clearAllMocks());

describe("gathered host questions", () => {
  it("asks for the paths of one moment in one call, each path once", async () => {
    answerFrom({ check_paths_exist: () => ({ "/a": true, "/b": false }) });
    const q = createGatheredHostQueries();
    const answers = Promise.all([q.pathExists("/a"), q.pathExists("/b"), q.pathExists("/a")]);
    expect(await answers).toEqual([true, false, true]);
    expect(hostCalls("check_paths_exist")).toEqual([{ paths: ["/a", "/b"] }]);
    // A later moment is a call of its own; a path missing from the answer does not exist.
    expect(await q.pathExists("/c")).toBe(false);
    expect(hostCalls("check_paths_exist")).toHaveLength(2);
  });

  it("fails every question of a call that fails", async () => {
    answerFrom({});
    const q = createGatheredHostQueries();
    const answers = [q.pathExists("/a"), q.pathExists("/b")];
    for (const answer of answers) await expect(answer).rejects.toMatch("not found");
  });

  it("shares an icon request while it runs and asks again after it settled", async () => {
    let release: (icon: unknown) => void = () => {};
    answerFrom({ get_app_icon: () => new Promise((resolve) => (release = resolve)) });
    const q = createGatheredHostQueries();
    const first = q.appIcon("/bin/tool");
    const second = q.appIcon("/bin/tool");
    expect(hostCalls("get_app_icon")).toHaveLength(1);
    release("data:image/png;base64,AA==");
    expect(await Promise.all([first, second])).toEqual([
      "data:image/png;base64,AA==",
      "data:image/png;base64,AA==",
    ]);
    void q.appIcon("/bin/tool");
    expect(hostCalls("get_app_icon")).toHaveLength(2);
  });
});
