// The built-in guide: a profile held in memory only, built in the interface
// language, that shows a short tutorial as live widgets. It is never stored
// (its id marks it as a system profile) and is rebuilt whole whenever the
// language changes or the guide is opened.
import { getTranslator } from "../locales/i18n";
import {
  DEFAULT_PROFILE_ID,
  GENERAL_TAB_ID,
  GUIDE_PROFILE_ID,
  GUIDE_SHORTCUTS_TAB_ID,
  GUIDE_TAB_ID,
  type Item,
  type Profile,
  type StoredGridConfig,
} from "../data/profiles";

export const guideProfileId = GUIDE_PROFILE_ID;

const guideGrid: StoredGridConfig = { cols: 8, slotSize: 48, gap: 8, paddingY: 0 };

/**
 * The guide profile with its texts in `language` ("auto" or nothing follows
 * the web view's language). `sampleImagePath` is the picture of the image
 * widget and `textEditorPath` the launcher of the user's text editor;
 * without them those widgets have an empty path.
 */
export function buildGuideProfile(
  language?: string | null,
  sampleImagePath?: string | null,
  textEditorPath?: string | null,
): Profile {
  const { t } = getTranslator(language);
  const text = (
    id: string,
    tabId: string,
    title: string,
    content: string,
    textAction: Item["textAction"],
    cell: [number, number, number, number],
  ): Item => ({
    id,
    tabId,
    type: "text",
    title,
    textContent: content,
    textAction,
    fontSize: 13,
    x: cell[0],
    y: cell[1],
    w: cell[2],
    h: cell[3],
  });

  const items: Item[] = [
    text(
      "item_guide_welcome",
      GUIDE_TAB_ID,
      t("guide.welcome.title"),
      t("guide.welcome.content"),
      "copy",
      [0, 0, 8, 3],
    ),
    text(
      "item_guide_customize",
      GUIDE_TAB_ID,
      t("guide.customize.title"),
      t("guide.customize.content"),
      "edit",
      [0, 3, 8, 5],
    ),
    text(
      "item_guide_widgets",
      GUIDE_TAB_ID,
      t("guide.widgets.title"),
      t("guide.widgets.content"),
      "none",
      [0, 8, 8, 5],
    ),
    {
      id: "item_guide_notepad",
      tabId: GUIDE_TAB_ID,
      type: "app",
      title: "Text Editor",
      targetPath: textEditorPath ?? "",
      clickAction: "open",
      iconType: "auto",
      iconPreset: "MonitorPlay",
      grayscaleIcon: false,
      x: 0,
      y: 13,
      w: 2,
      h: 2,
    },
    {
      id: "item_guide_folder",
      tabId: GUIDE_TAB_ID,
      type: "folder",
      title: "File System",
      targetPath: "/",
      clickAction: "open",
      iconType: "auto",
      iconPreset: "Folder",
      grayscaleIcon: false,
      x: 2,
      y: 13,
      w: 2,
      h: 2,
    },
    {
      id: "item_guide_url",
      tabId: GUIDE_TAB_ID,
      type: "url",
      title: "DuckDuckGo",
      targetPath: "https://duckduckgo.com/",
      clickAction: "open",
      iconType: "auto",
      grayscaleIcon: false,
      x: 4,
      y: 13,
      w: 2,
      h: 2,
    },
    {
      id: "item_guide_image",
      tabId: GUIDE_TAB_ID,
      type: "image",
      title: "Image",
      targetPath: sampleImagePath ?? "",
      clickAction: "open",
      imageFit: "cover",
      preloadImage: false,
      grayscaleIcon: false,
      x: 6,
      y: 13,
      w: 2,
      h: 2,
    },
    {
      id: "item_guide_start",
      tabId: GUIDE_TAB_ID,
      type: "action",
      title: t("guide.start_button"),
      actionType: "switch-tab",
      targetProfileId: DEFAULT_PROFILE_ID,
      targetTabId: GENERAL_TAB_ID,
      iconType: "preset",
      iconPreset: "Star",
      grayscaleIcon: false,
      iconPosition: "beside",
      x: 2,
      y: 15,
      w: 4,
      h: 1,
    },
    text(
      "item_guide_shortcut_intro",
      GUIDE_SHORTCUTS_TAB_ID,
      t("guide.shortcuts.intro_title"),
      t("guide.shortcuts.intro_content"),
      "none",
      [0, 0, 8, 3],
    ),
    text(
      "item_guide_shortcut_setting_text",
      GUIDE_SHORTCUTS_TAB_ID,
      "",
      t("guide.shortcuts.setting_text"),
      "none",
      [0, 3, 6, 2],
    ),
    {
      id: "item_guide_shortcut_open_settings",
      tabId: GUIDE_SHORTCUTS_TAB_ID,
      type: "action",
      title: t("guide.shortcuts.open_settings_button"),
      actionType: "open-settings",
      iconType: "preset",
      iconPreset: "Settings",
      grayscaleIcon: false,
      iconPosition: "above",
      x: 6,
      y: 3,
      w: 2,
      h: 2,
    },
    text(
      "item_guide_shortcut_ime_tips",
      GUIDE_SHORTCUTS_TAB_ID,
      t("guide.shortcuts.ime_title"),
      t("guide.shortcuts.ime_content"),
      "none",
      [0, 5, 8, 4],
    ),
    text(
      "item_guide_shortcut_powertoys_tips",
      GUIDE_SHORTCUTS_TAB_ID,
      t("guide.shortcuts.powertoys_title"),
      t("guide.shortcuts.powertoys_content"),
      "none",
      [0, 9, 8, 3],
    ),
  ];

  return {
    id: GUIDE_PROFILE_ID,
    name: "Guide",
    isSystem: true,
    tabs: [
      {
        id: GUIDE_TAB_ID,
        name: "Guide",
        icon: "BookOpen",
        iconType: "preset",
        gridConfig: { ...guideGrid },
      },
      {
        id: GUIDE_SHORTCUTS_TAB_ID,
        name: t("guide.tab_shortcuts"),
        icon: "Keyboard",
        iconType: "preset",
        gridConfig: { ...guideGrid },
      },
    ],
    items,
  };
}

/** Every system profile: the guide alone. */
export function buildSystemProfiles(
  language?: string | null,
  sampleImagePath?: string | null,
  textEditorPath?: string | null,
): Profile[] {
  return [buildGuideProfile(language, sampleImagePath, textEditorPath)];
}
