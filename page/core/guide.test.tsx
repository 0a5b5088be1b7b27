import { act, renderHook } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { invoke } from "../shell/bridge";
import { buildGuideProfile, buildSystemProfiles, guideProfileId } from "./guide";
import { isSystemProfile } from "../data/profiles";
import { useGuideLanguage } from "./useGuideLanguage";

vi.mock("../shell/bridge", () => ({ invoke: vi.fn() }));

describe("buildGuideProfile", () => {
  it("is a system profile with two tabs and thirteen widgets", () => {
    const guide = buildGuideProfile("en", "/data/lmx_icon.png");
    expect(guide.id).toBe(guideProfileId);
    expect(isSystemProfile(guide)).toBe(true);
    expect(guide.tabs.map((t) => [t.id, t.name])).toEqual([
      ["guide_tab", "Guide"],
      ["guide_tab_shortcuts", "Global Shortcuts"],
    ]);
    expect(guide.tabs[0].gridConfig).toEqual({ cols: 8, slotSize: 48, gap: 8, paddingY: 0 });
    expect(guide.items).toHaveLength(13);
    expect(new Set(guide.items.map((i) => i.id)).size).toBe(13);
    expect(guide.items.find((i) => i.id === "item_guide_image")?.targetPath).toBe(
      "/data/lmx_icon.png",
    );
    expect(guide.items.find((i) => i.id === "item_guide_start")).toMatchObject({
      type: "action",
      actionType: "switch-tab",
      targetProfileId: "profile_1",
      targetTabId: "general",
      title: "Let's Start LMX!",
    });
  });

  it("translates its texts but keeps the fixed names in English", () => {
    const ja = buildGuideProfile("ja", null);
    const en = buildGuideProfile("en", null);
    const title = (p: typeof ja, id: string) => p.items.find((i) => i.id === id)?.title;
    expect(title(ja, "item_guide_welcome")).not.toBe(title(en, "item_guide_welcome"));
    for (const id of ["item_guide_notepad", "item_guide_folder", "item_guide_image"]) {
      expect(title(ja, id)).toBe(title(en, id));
    }
    expect(ja.tabs[0].name).toBe("Guide");
    expect(ja.items.find((i) => i.id === "item_guide_image")?.targetPath).toBe("");
  });

  it("is the only system profile", () => {
    expect(buildSystemProfiles().map((p) => p.id)).toEqual(["system_guide"]);
  });
});

describe("useGuideLanguage", () => {
  it("drops a build that finishes after a newer language", async () => {
    const pending: ((path: string) => void)[] = [];
    vi.mocked(invoke).mockImplementation(
      () => new Promise((resolve) => pending.push(resolve as (path: string) => void)),
    );
    const onBuilt = vi.fn();
    const { rerender, unmount } = renderHook(({ lang }) => useGuideLanguage(lang, onBuilt), {
      initialProps: { lang: "en" },
    });
    rerender({ lang: "ja" });
    expect(pending).toHaveLength(2);
    await act(async () => pending[1]("/new.png"));
    await act(async () => pending[0]("/old.png"));
    expect(onBuilt).toHaveBeenCalledTimes(1);
    const [guide] = onBuilt.mock.calls[0][0];
    expect(guide.items.find((i: { id: string }) => i.id === "item_guide_welcome")?.title).toBe(
      buildGuideProfile("ja").items[0].title,
    );

    rerender({ lang: "de" });
    unmount();
    await act(async () => pending[2]("/late.png"));
    expect(onBuilt).toHaveBeenCalledTimes(1);
  });

  it("builds the guide without the picture when the host cannot give it", async () => {
    vi.mocked(invoke).mockRejectedValue("Failed to get app data directory");
    const onBuilt = vi.fn();
    renderHook(() => useGuideLanguage("en", onBuilt));
    await act(async () => {});
    const [guide] = onBuilt.mock.calls[0][0];
    expect(guide.items.find((i: { id: string }) => i.id === "item_guide_image")?.targetPath).toBe(
      "",
    );
  });
});
