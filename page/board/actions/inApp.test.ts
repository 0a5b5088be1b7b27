import { describe, expect, it, vi } from "vitest";
import type { Item } from "../../data/profiles";
import { executeItem } from "./click";
import { clickContext, fakePlatform, widget } from "./fakePlatform";

describe("in-app actions", () => {
  const gone = "The specified profile no longer exists. Please edit the item.";
  it.each([
    ["switches profile", { targetProfileId: "p2" }, { switchProfile: ["p2"] }],
    ["needs a profile", {}, { alert: "Target profile is not configured for this action." }],
    ["needs an existing profile", { targetProfileId: "p9" }, { alert: gone }],
    [
      "switches tab in the active profile",
      { actionType: "switch-tab", targetProfileId: "p1", targetTabId: "t" },
      { showTab: ["t"] },
    ],
    [
      "switches tab without a profile",
      { actionType: "switch-tab", targetTabId: "t" },
      { showTab: ["t"] },
    ],
    [
      "switches tab in another profile",
      { actionType: "switch-tab", targetProfileId: "p2", targetTabId: "t" },
      { showTab: ["t", "p2"] },
    ],
    [
      "switches to no tab of a deleted profile",
      { actionType: "switch-tab", targetProfileId: "gone", targetTabId: "t" },
      { alert: gone },
    ],
    [
      "needs a tab",
      { actionType: "switch-tab", targetProfileId: "p2" },
      { alert: "Target tab is not configured for this action." },
    ],
  ] as [string, Partial<Item>, { switchProfile?: string[]; showTab?: string[]; alert?: string }][])(
    "%s",
    async (_, fields, expected) => {
      const { platform, log } = fakePlatform();
      const ctx = clickContext(platform);
      await executeItem(widget({ type: "action", ...fields }), undefined, ctx);
      const switched = vi.mocked(ctx.switchProfile).mock.calls;
      const shown = vi.mocked(ctx.showTab).mock.calls;
      expect(switched).toEqual(expected.switchProfile ? [expected.switchProfile] : []);
      expect(shown).toEqual(expected.showTab ? [expected.showTab] : []);
      expect(log).toEqual(expected.alert ? [["alert", expected.alert]] : []);
    },
  );
});
