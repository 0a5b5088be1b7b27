import { act, renderHook } from "@testing-library/react";
import { beforeAll, describe, expect, it, vi } from "vitest";
import { invoke } from "../shell/bridge";
import { buildGuideProfile, buildSystemProfiles, guideProfileId } from "./guide";
import { isSystemProfile } from "../data/profiles";
import { useGuideLanguage } from "./useGuideLanguage";
import { loadLanguage } from "../locales/i18n";

vi.mock("../shell/bridge", () => ({ invoke: vi.fn() }));

beforeAll(() => loadLanguage("ja"));

describe("buildGuideProfile", () => {
  it("is a system profile with two tabs and thirteen widgets", () => {
    const guide = buildGuideProfile(
      "en",
      "/data/lmx_icon.png",
      "/usr/share/applications/editor.desktop",
    );
    expect(guide.id).toBe(guideProfileId);
    expect(isSystemProfile(guide)).toBe(true);
    expect(guide.tabs.map((t) => [t.id, t.name])).toEqual([
      ["guide_tab", "Guide"],
      ["guide_tab_shortcuts", "Global Shortcuts"],
    ]);
    const grid = { cols: 8, slotSize: 48, gap: 8, paddingY: 0 };
    expect(guide.tabs).toEqual([
      expect.objectContaining({ iconType: "preset", icon: "BookOpen", gridConfig: grid }),
      expect.objectContaining({ iconType: "preset", icon: "Keyboard", gridConfig: grid }),
    ]);
    const text = (textAction: string) => ({ type: "text", textAction, fontSize: 13 });
    const icon = { iconType: "auto", grayscaleIcon: false };
    const guideTab = "guide_tab";
    const shortcuts = "guide_tab_shortcuts";
    // [id, tab, title, cell and size, fields]
    const expected: [string, string, string, [number, number, number, number], object][] = [
      ["item_guide_welcome", guideTab, "Welcome to LMX!", [0, 0, 8, 3], text("copy")],
      ["item_guide_customize", guideTab, "How to Customize [Ctrl+E]", [0, 3, 8, 5], text("edit")],
      ["item_guide_widgets", guideTab, "Widget Types", [0, 8, 8, 5], text("none")],
      [
        "item_guide_notepad",
        guideTab,
        "Text Editor",
        [0, 13, 2, 2],
        {
          type: "app",
          targetPath: "/usr/share/applications/editor.desktop",
          clickAction: "open",
          iconPreset: "MonitorPlay",
          ...icon,
        },
      ],
      [
        "item_guide_folder",
        guideTab,
        "File System",
        [2, 13, 2, 2],
        { type: "folder", targetPath: "/", clickAction: "open", iconPreset: "Folder", ...icon },
      ],
      [
        "item_guide_url",
        guideTab,
        "DuckDuckGo",
        [4, 13, 2, 2],
        { type: "url", targetPath: "https://duckduckgo.com/", clickAction: "open", ...icon },
      ],
      [
        "item_guide_image",
        guideTab,
        "Image",
        [6, 13, 2, 2],
        {
          type: "image",
          targetPath: "/data/lmx_icon.png",
          clickAction: "open",
          imageFit: "cover",
          preloadImage: false,
          grayscaleIcon: false,
        },
      ],
      [
        "item_guide_start",
        guideTab,
        "Let's Start LMX!",
        [2, 15, 4, 1],
        {
          type: "action",
          actionType: "switch-tab",
          targetProfileId: "profile_1",
          targetTabId: "general",
          iconType: "preset",
          iconPreset: "Star",
          iconPosition: "beside",
        },
      ],
      [
        "item_guide_shortcut_intro",
        shortcuts,
        "Change Global Shortcut",
        [0, 0, 8, 3],
        text("none"),
      ],
      ["item_guide_shortcut_setting_text", shortcuts, "", [0, 3, 6, 2], text("none")],
      [
        "item_guide_shortcut_open_settings",
        shortcuts,
        "Open Settings",
        [6, 3, 2, 2],
        {
          type: "action",
          actionType: "open-settings",
          iconType: "preset",
          iconPreset: "Settings",
          iconPosition: "above",
        },
      ],
      [
        "item_guide_shortcut_ime_tips",
        shortcuts,
        "How to Disable IME Switch in Windows",
        [0, 5, 8, 4],
        text("none"),
      ],
      [
        "item_guide_shortcut_powertoys_tips",
        shortcuts,
        "Advanced Customization Tips (PowerToys, etc.)",
        [0, 9, 8, 3],
        text("none"),
      ],
    ];
    expect(guide.items).toEqual(
      expected.map(([id, tabId, title, [x, y, w, h], fields]) =>
        expect.objectContaining({ id, tabId, title, x, y, w, h, ...fields }),
      ),
    );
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
    vi.mocked(invoke).mockImplementation((cmd) =>
      cmd === "get_sample_image_path"
        ? new Promise((resolve) => pending.push(resolve as (path: string) => void))
        : Promise.resolve(""),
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

  it("waits for the start-up and builds nothing for the language it built the guide in", async () => {
    vi.mocked(invoke).mockReset().mockResolvedValue("");
    const onBuilt = vi.fn();
    const { rerender } = renderHook(
      ({ lang, loading }) => useGuideLanguage(lang, onBuilt, { loading, language: "en" }),
      { initialProps: { lang: "auto", loading: true } },
    );
    rerender({ lang: "en", loading: false });
    await act(async () => {});
    expect(invoke).not.toHaveBeenCalled();
    expect(onBuilt).not.toHaveBeenCalled();

    rerender({ lang: "ja", loading: false });
    await act(async () => {});
    rerender({ lang: "en", loading: false });
    await act(async () => {});
    expect(onBuilt.mock.calls.map(([[guide]]) => guide.items[0].title)).toEqual([
      buildGuideProfile("ja").items[0].title,
      buildGuideProfile("en").items[0].title,
    ]);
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
