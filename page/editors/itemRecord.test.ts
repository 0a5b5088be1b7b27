import { describe, expect, it } from "vitest";
import type { Item, Profile, Tab } from "../data/profiles";
import {
  actionTargetTabs,
  buildItemRecord,
  changeType,
  chooseActionType,
  chooseTargetProfile,
  chooseTargetTab,
  initialEditorState,
  saveProblem,
  typedSize,
  type ItemEditorState,
} from "./itemRecord";

const profiles: Profile[] = [
  { id: "system_guide", name: "Guide", tabs: [], items: [], isSystem: true },
  { id: "p1", name: "Home", tabs: [{ id: "t1", name: "Games" }], items: [] },
  { id: "p2", name: "Work", tabs: [{ id: "t2", name: "Docs" }], items: [] },
];
const fresh = (changes: Partial<ItemEditorState> = {}): ItemEditorState => ({
  ...initialEditorState({ profiles }),
  ...changes,
});
const ctx = { tabId: "tab_a", now: 1700000000000, random: () => 0.123456789 };
const NEW_ID = "item_1700000000000_4fzzzxjyl";

describe("the record a save writes, by type", () => {
  it.each<[string, Partial<ItemEditorState>, Record<string, unknown>]>([
    [
      "app with a quoted target",
      { type: "app", title: " Editor ", targetPath: '"/usr/bin/gedit"' },
      {
        type: "app",
        title: "Editor",
        targetPath: "/usr/bin/gedit",
        clickAction: "open",
        closeAfterAction: false,
        iconType: "auto",
        grayscaleIcon: false,
        iconPosition: "above",
      },
    ],
    [
      "folder with a preset icon beside a wrapped title, sized",
      {
        type: "folder",
        title: "Docs",
        targetPath: "/home/me/Documents",
        iconType: "preset",
        iconPreset: "FolderOpen",
        iconPosition: "beside",
        titleWrap: "wrap",
        iconSize: "large",
        titleSize: "custom",
        customTitleSize: "18",
      },
      {
        type: "folder",
        title: "Docs",
        targetPath: "/home/me/Documents",
        clickAction: "open",
        closeAfterAction: false,
        iconType: "preset",
        iconPreset: "FolderOpen",
        grayscaleIcon: false,
        iconPosition: "beside",
        iconSize: "large",
        titleFontSize: 18,
        titleWrap: "wrap",
      },
    ],
    [
      "url keeps no folder action",
      { type: "url", title: "Site", targetPath: "https://example.com", clickAction: "open-folder" },
      {
        type: "url",
        title: "Site",
        targetPath: "https://example.com",
        clickAction: "open",
        closeAfterAction: false,
        iconType: "auto",
        grayscaleIcon: false,
        iconPosition: "above",
      },
    ],
    [
      "text with an inline edit keeps no hide flag",
      {
        type: "text",
        title: "",
        textContent: "  note  ",
        textAction: "edit",
        fontSize: "15",
        closeAfterAction: true,
      },
      { type: "text", title: "", textContent: "  note  ", textAction: "edit", fontSize: 15 },
    ],
    [
      "image",
      {
        type: "image",
        title: "Pic",
        targetPath: "/p/a.png",
        imageFit: "contain",
        preloadImage: true,
        grayscaleIcon: true,
        iconType: "none",
      },
      {
        type: "image",
        title: "Pic",
        targetPath: "/p/a.png",
        clickAction: "open",
        imageFit: "contain",
        preloadImage: true,
        closeAfterAction: false,
        grayscaleIcon: true,
      },
    ],
    [
      "audio with a custom icon",
      {
        type: "audio",
        title: "Song",
        targetPath: "/m/song.mp3",
        clickAction: "preview-audio",
        iconType: "custom",
        customIconPath: " '/icons/n.png' ",
        iconSize: "custom",
        customIconSize: "40",
      },
      {
        type: "audio",
        title: "Song",
        targetPath: "/m/song.mp3",
        clickAction: "preview-audio",
        closeAfterAction: false,
        iconType: "custom",
        customIconPath: "/icons/n.png",
        grayscaleIcon: false,
        iconPosition: "above",
        iconSize: 40,
      },
    ],
    [
      "colour has no target and no icon",
      {
        type: "color",
        title: "Sky",
        targetPath: "/left/over",
        clickAction: "pick-color",
        colorValue: "#112233",
        colorFormat: "rgb",
      },
      {
        type: "color",
        title: "Sky",
        clickAction: "pick-color",
        colorValue: "#112233",
        colorFormat: "rgb",
        closeAfterAction: false,
      },
    ],
    [
      "action switching a tab",
      {
        type: "action",
        title: "Go",
        actionType: "switch-tab",
        targetProfileId: "p2",
        targetTabId: "t2",
        iconType: "preset",
        iconPreset: "Layers",
        closeAfterAction: true,
      },
      {
        type: "action",
        title: "Go",
        actionType: "switch-tab",
        targetProfileId: "p2",
        targetTabId: "t2",
        iconType: "preset",
        iconPreset: "Layers",
        grayscaleIcon: false,
        iconPosition: "above",
      },
    ],
    [
      "action switching a profile writes no tab",
      { type: "action", title: "Go", actionType: "switch-profile", iconType: "none" },
      {
        type: "action",
        title: "Go",
        actionType: "switch-profile",
        targetProfileId: "p1",
        iconType: "none",
        grayscaleIcon: false,
        iconPosition: "above",
      },
    ],
  ])("%s", (_, changes, fields) => {
    const record = buildItemRecord(fresh(changes), { ...ctx, initialPos: { x: 2, y: 3 } });
    expect(record).toEqual({ id: NEW_ID, tabId: "tab_a", ...fields, x: 2, y: 3, w: 1, h: 1 });
    expect(Object.keys(record).slice(0, 4)).toEqual(["id", "tabId", "type", "title"]);
    expect(Object.keys(record).slice(-4)).toEqual(["x", "y", "w", "h"]);
  });
});

describe("place, size and identity", () => {
  const edited: Item = {
    id: "item_old",
    tabId: "other",
    type: "image",
    title: "Shot",
    targetPath: "/data/pasted_images/LMX_Paste_1.png",
    isPastedAsset: true,
    x: 4,
    y: 5,
    w: 2,
    h: 3,
  };

  it("keeps an edited widget's id, tab, cell and size", () => {
    const state = initialEditorState({ item: edited, profiles });
    const record = buildItemRecord(state, { ...ctx, initialItem: edited, defaultWidgetWidth: 3 });
    expect(record).toMatchObject({ id: "item_old", tabId: "other", x: 4, y: 5, w: 2, h: 3 });
    expect(record.isPastedAsset).toBe(true);
  });

  it("drops the pasted-picture mark when the target changes", () => {
    const state = { ...initialEditorState({ item: edited, profiles }), targetPath: "/other.png" };
    expect(buildItemRecord(state, { ...ctx, initialItem: edited })).not.toHaveProperty(
      "isPastedAsset",
    );
  });

  it("puts a new widget at its cell with the tab's default size, else at 0, 0 and 1 x 1", () => {
    const sized = {
      ...ctx,
      initialPos: { x: 1, y: 2 },
      defaultWidgetWidth: 2,
      defaultWidgetHeight: 3,
    };
    expect(buildItemRecord(fresh(), sized)).toMatchObject({ x: 1, y: 2, w: 2, h: 3 });
    expect(buildItemRecord(fresh(), ctx)).toMatchObject({ x: 0, y: 0, w: 1, h: 1 });
  });
});

describe("sizes typed in number fields", () => {
  it.each<[string, number | null]>([
    ["30", 30],
    ["100", 100],
    ["4", 4],
    ["12.5", 12.5],
    [" 18 ", 18],
    ["", null],
    ["  ", null],
    ["abc", null],
    ["0", null],
    ["-4", null],
    ["Infinity", null],
  ])("%j is the size %s", (typed, size) => {
    expect(typedSize(typed)).toBe(size);
  });

  it("stores text, title and icon sizes as typed, also beyond the text size input's range", () => {
    const text = fresh({
      type: "text",
      textContent: "x",
      fontSize: "100",
      titleSize: "custom",
      customTitleSize: "300",
    });
    expect(saveProblem(text)).toBeNull();
    expect(buildItemRecord(text, ctx)).toMatchObject({ fontSize: 100, titleFontSize: 300 });
    const app = fresh({ type: "app", iconSize: "custom", customIconSize: "4" });
    expect(saveProblem(app)).toBeNull();
    expect(buildItemRecord(app, ctx).iconSize).toBe(4);
  });

  it.each<[string, Partial<ItemEditorState>, string | null]>([
    [
      "an empty custom title size",
      { titleSize: "custom", customTitleSize: "" },
      "Title size must be a number greater than 0.",
    ],
    [
      "a custom icon size of 0",
      { type: "folder", iconSize: "custom", customIconSize: "0" },
      "Icon size must be a number greater than 0.",
    ],
    [
      "a negative text size",
      { type: "text", textContent: "x", fontSize: "-1" },
      "Text size must be a number greater than 0.",
    ],
    [
      "a text size that is no number",
      { type: "text", title: "T", fontSize: "big" },
      "Text size must be a number greater than 0.",
    ],
    ["a hidden custom title size", { titleSize: "auto", customTitleSize: "0" }, null],
    ["a text size on a program widget", { type: "app", fontSize: "" }, null],
    [
      "an icon size on an image widget",
      { type: "image", iconSize: "custom", customIconSize: "0" },
      null,
    ],
  ])("refuses only sizes that cannot be drawn: %s", (_, changes, problem) => {
    expect(saveProblem(fresh(changes))).toBe(problem);
  });
});

describe("save checks", () => {
  it.each<[string, Partial<ItemEditorState>, string | null]>([
    [
      "app without icon and title",
      { type: "app", iconType: "none" },
      "Title is required when Icon is set to None.",
    ],
    [
      "folder",
      { type: "folder", iconType: "none", title: "  " },
      "Title is required when Icon is set to None.",
    ],
    ["url", { type: "url", iconType: "none" }, "Title is required when Icon is set to None."],
    ["action", { type: "action", iconType: "none" }, "Title is required when Icon is set to None."],
    ["audio", { type: "audio", iconType: "none" }, "Title is required when Icon is set to None."],
    ["color", { type: "color", iconType: "none" }, "Title is required when Icon is set to None."],
    ["image needs no title", { type: "image", iconType: "none" }, null],
    ["text with content", { type: "text", iconType: "none", textContent: "x" }, null],
    [
      "text with neither",
      { type: "text", textContent: " ", title: " " },
      "Text Content or Title is required.",
    ],
    ["text with a title", { type: "text", title: "T" }, null],
    ["app with an icon and no title", { type: "app" }, null],
  ])("%s", (_, changes, problem) => {
    expect(saveProblem(fresh(changes))).toBe(problem);
  });

  it.each<[string, string | null]>([
    ["javascript:alert(1)", "never opened"],
    [" JavaScript:alert(1)", "never opened"],
    ["java\tscript:alert(1)", "never opened"],
    ["data:text/html,hi", "never opened"],
    ["vbscript:x", "never opened"],
    ["blob:https://example.com/1", "never opened"],
    ["about:blank", "never opened"],
    ["https://", "not a complete address"],
    ["mailto:", "not a complete address"],
    ["https://exa mple.com", "not a complete address"],
    ["https://example.com", null],
    ["http://example.com", null],
    ["mailto:someone@example.com", null],
    ["tel:+15550100", null],
    ["ftp://example.com/file", null],
    ["file:///home/me/a.txt", null],
    ["C:\\Tools\\a.exe", null],
    ["/usr/bin/gedit", null],
    ["gedit", null],
  ])("url target %j: %s", (target, problem) => {
    const result = saveProblem(fresh({ type: "url", title: "x", targetPath: target }));
    if (problem === null) expect(result).toBeNull();
    else expect(result).toMatch(new RegExp(`cannot be a widget's target: .*${problem}`));
  });

  it("checks the target of every kind of target widget", () => {
    for (const type of ["app", "folder", "image", "audio"] as const) {
      expect(saveProblem(fresh({ type, targetPath: '"data:image/png;base64,AA"' }))).toMatch(
        /never opened/,
      );
      expect(saveProblem(fresh({ type, targetPath: "mailto:a@b.c" }))).toBeNull();
    }
  });
});

describe("starting values", () => {
  it("starts a new widget as a program with the defaults", () => {
    expect(fresh()).toMatchObject({
      type: "app",
      clickAction: "open",
      colorValue: "#38BDF8FF",
      colorFormat: "hex",
      targetProfileId: "p1",
      targetTabId: "general",
      fontSize: "13",
      titleSize: "auto",
      iconType: "auto",
      iconPreset: "MonitorPlay",
      iconSize: "auto",
      customIconSize: "32",
      customTitleSize: "14",
    });
    expect(initialEditorState({ profiles, lastColorFormat: "css-hsl" }).colorFormat).toBe(
      "css-hsl",
    );
  });

  it.each<[Partial<Item>, Partial<ItemEditorState>]>([
    [{ type: "color" }, { clickAction: "copy" }],
    [
      { type: "color", clickAction: "pick-color", colorFormat: "rgb" },
      { clickAction: "pick-color", colorFormat: "rgb" },
    ],
    [{ type: "action" }, { iconType: "preset", iconPreset: "Layers" }],
    [{ type: "folder" }, { iconPreset: "FolderOpen", clickAction: "open" }],
    [
      { type: "audio", iconSize: 20 },
      { iconPreset: "Music", iconSize: "custom", customIconSize: "20" },
    ],
    [
      { type: "url", titleFontSize: "fill" },
      { iconPreset: "Globe", titleSize: "fill" },
    ],
  ])("an edited %j", (fields, expected) => {
    const item = {
      id: "i",
      tabId: "t",
      type: "app",
      title: "",
      x: 0,
      y: 0,
      w: 1,
      h: 1,
      ...fields,
    } as Item;
    expect(initialEditorState({ item, profiles, lastColorFormat: "hex-alpha" })).toMatchObject(
      expected,
    );
  });
});

describe("type and action rules", () => {
  it("gives an action a preset icon and a new audio widget the player", () => {
    expect(changeType(fresh(), "action", true).iconType).toBe("preset");
    expect(changeType(fresh({ clickAction: "copy" }), "audio", true)).toMatchObject({
      clickAction: "open",
      iconPreset: "Music",
    });
    expect(changeType(fresh({ clickAction: "copy" }), "audio", false).clickAction).toBe("copy");
  });

  const common: Tab[] = [{ id: "general", name: "General" }];

  it("lists General first even without common tabs", () => {
    expect(actionTargetTabs([], profiles, "p1").map((t) => t.id)).toEqual(["general", "t1"]);
    expect(actionTargetTabs(common, profiles, "p2").map((t) => t.id)).toEqual(["general", "t2"]);
  });

  it("retitles only empty or Switch-to titles", () => {
    const home = profiles[1];
    const work = profiles[2];
    expect(chooseTargetProfile(fresh({ type: "action" }), work, common, profiles).title).toBe(
      "Switch to Work",
    );
    expect(
      chooseTargetProfile(fresh({ type: "action", title: "Mine" }), work, common, profiles).title,
    ).toBe("Mine");
    const tabAction = fresh({ type: "action", actionType: "switch-tab", targetTabId: "t1" });
    expect(chooseTargetProfile(tabAction, home, common, profiles)).toMatchObject({
      targetTabId: "t1",
      title: "",
    });
    expect(
      chooseTargetProfile({ ...tabAction, title: "Switch to Games" }, work, common, profiles),
    ).toMatchObject({ targetProfileId: "p2", targetTabId: "general", title: "Switch to General" });
    expect(chooseTargetTab(fresh({ title: "Switch to X" }), { id: "t2", name: "Docs" }).title).toBe(
      "Switch to Docs",
    );
  });

  it("turns a Switch-to action into Settings with the Settings icon", () => {
    const tabs = actionTargetTabs(common, profiles, "p1");
    expect(
      chooseActionType(fresh({ title: "Switch to Home" }), "open-settings", tabs),
    ).toMatchObject({ title: "Settings", iconType: "preset", iconPreset: "Settings" });
    expect(chooseActionType(fresh({ title: "Prefs" }), "open-settings", tabs).title).toBe("Prefs");
    expect(chooseActionType(fresh({ targetTabId: "" }), "switch-tab", tabs).targetTabId).toBe(
      "general",
    );
  });
});
