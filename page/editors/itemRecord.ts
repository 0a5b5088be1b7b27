// The item editor's form as plain data: its starting values for a new or an
// edited widget, the rules that tie fields together (type changes, action
// targets), the save checks, and the widget record a save writes.
import { stripQuotes } from "../board/paths";
import {
  createItemId,
  GENERAL_TAB_ID,
  isSystemProfile,
  type Item,
  type ItemType,
  type Profile,
  type SizeSetting,
  type Tab,
} from "../data/profiles";
import { targetProblemText } from "./targetRules";

export type SizeChoice = "auto" | "small" | "medium" | "large" | "fill" | "custom";
export const SIZE_CHOICES: readonly SizeChoice[] = [
  "auto",
  "small",
  "medium",
  "large",
  "fill",
  "custom",
];

export type TextAction = NonNullable<Item["textAction"]>;
export type ActionType = NonNullable<Item["actionType"]>;
export type ImageFit = NonNullable<Item["imageFit"]>;
export type IconChoice = NonNullable<Item["iconType"]>;
export type TitleWrapChoice = "auto" | "wrap" | "nowrap";

/** The form. Number fields hold the text typed; a save reads them. */
export interface ItemEditorState {
  type: ItemType;
  title: string;
  targetPath: string;
  textContent: string;
  textAction: TextAction;
  clickAction: string;
  colorValue: string;
  colorFormat: string;
  actionType: ActionType;
  targetProfileId: string;
  targetTabId: string;
  fontSize: string;
  imageFit: ImageFit;
  preloadImage: boolean;
  closeAfterAction: boolean;
  titleSize: SizeChoice;
  customTitleSize: string;
  titleWrap: TitleWrapChoice;
  iconType: IconChoice;
  iconPreset: string;
  customIconPath: string;
  grayscaleIcon: boolean;
  iconPosition: "above" | "beside";
  iconSize: SizeChoice;
  customIconSize: string;
}

export const DEFAULT_COLOR = "#38BDF8FF";
export const LAST_COLOR_FORMAT_KEY = "lmx_last_color_format";

/** The range the text size input offers; what is typed outside it is kept. */
export const TEXT_SIZE_INPUT = { min: 8, max: 72 } as const;
/** What the size fields start with when the widget has no size of its own. */
export const DEFAULT_TEXT_SIZE = 13;
export const DEFAULT_TITLE_SIZE = 14;
export const DEFAULT_ICON_SIZE = 32;

/** Types with a file or address as target, typed in the Target Path section or the URL field. */
const TARGET_TYPES: readonly ItemType[] = ["app", "folder", "url", "image", "audio"];
/** Types that show an icon beside or above their title. */
const ICON_TYPES: readonly ItemType[] = ["app", "folder", "url", "action", "audio"];
const GRAY_TYPES: readonly ItemType[] = [...ICON_TYPES, "image"];

/** The preset icon a widget of this type starts with. */
export function defaultPresetIcon(type: ItemType | undefined): string {
  switch (type) {
    case "folder":
      return "FolderOpen";
    case "url":
      return "Globe";
    case "action":
      return "Layers";
    case "audio":
      return "Music";
    default:
      return "MonitorPlay";
  }
}

function sizeChoiceOf(value: SizeSetting | undefined): SizeChoice {
  if (typeof value === "number") return "custom";
  if (value === "small" || value === "medium" || value === "large" || value === "fill") {
    return value;
  }
  return "auto";
}

export interface InitialStateInput {
  item?: Item;
  profiles: readonly Profile[];
  /** The last clipboard format chosen, from the page's local storage. */
  lastColorFormat?: string | null;
}

export function initialEditorState({
  item,
  profiles,
  lastColorFormat,
}: InitialStateInput): ItemEditorState {
  const firstUser = profiles.find((p) => !isSystemProfile(p));
  return {
    type: item?.type ?? "app",
    title: item?.title ?? "",
    targetPath: item?.targetPath ?? "",
    textContent: item?.textContent ?? "",
    textAction: item?.textAction ?? "copy",
    clickAction: item?.clickAction ?? (item?.type === "color" ? "copy" : "open"),
    colorValue: item?.colorValue ?? DEFAULT_COLOR,
    colorFormat: item?.colorFormat ?? (lastColorFormat || "hex"),
    actionType: item?.actionType ?? "switch-profile",
    targetProfileId: item?.targetProfileId ?? firstUser?.id ?? "",
    targetTabId: item?.targetTabId ?? GENERAL_TAB_ID,
    fontSize: String(item?.fontSize ?? DEFAULT_TEXT_SIZE),
    imageFit: item?.imageFit ?? "cover",
    preloadImage: item?.preloadImage ?? false,
    closeAfterAction: item?.closeAfterAction ?? false,
    titleSize: sizeChoiceOf(item?.titleFontSize),
    customTitleSize: String(
      typeof item?.titleFontSize === "number" ? item.titleFontSize : DEFAULT_TITLE_SIZE,
    ),
    titleWrap: item?.titleWrap ?? "auto",
    iconType: item?.iconType ?? (item?.type === "action" ? "preset" : "auto"),
    iconPreset: item?.iconPreset ?? defaultPresetIcon(item?.type),
    customIconPath: item?.customIconPath ?? "",
    grayscaleIcon: item?.grayscaleIcon ?? false,
    iconPosition: item?.iconPosition ?? "above",
    iconSize: sizeChoiceOf(item?.iconSize),
    customIconSize: String(typeof item?.iconSize === "number" ? item.iconSize : DEFAULT_ICON_SIZE),
  };
}

/**
 * The size a number field holds, as typed: any number above 0 (a size of 0,
 * a negative one or one that is not a number cannot be drawn); none
 * otherwise.
 */
export function typedSize(text: string): number | null {
  const value = text.trim() === "" ? NaN : Number(text);
  return Number.isFinite(value) && value > 0 ? value : null;
}

/** A new type; an action gets a preset icon, a new audio widget plays when clicked. */
export function changeType(
  state: ItemEditorState,
  type: ItemType,
  isNew: boolean,
): ItemEditorState {
  const next = { ...state, type };
  if (type === "action" && state.iconType === "auto") return { ...next, iconType: "preset" };
  if (type === "audio" && isNew) return { ...next, clickAction: "open", iconPreset: "Music" };
  return next;
}

// ---- Action widgets ----

const GENERAL_FALLBACK: Tab = { id: GENERAL_TAB_ID, name: "General", icon: "LayoutGrid" };

/** The tabs an action can switch to: the common tabs (or "General"), then the profile's own. */
export function actionTargetTabs(
  commonTabs: readonly Tab[],
  profiles: readonly Profile[],
  targetProfileId: string,
): Tab[] {
  const common = commonTabs.length > 0 ? commonTabs : [GENERAL_FALLBACK];
  const own = profiles.find((p) => p.id === targetProfileId)?.tabs ?? [];
  return [...common, ...own];
}

/** Whether the title is one the action rules may replace. */
const retitlable = (title: string) => title === "" || title.startsWith("Switch to ");

export function chooseActionType(
  state: ItemEditorState,
  actionType: ActionType,
  targetTabs: readonly Tab[],
): ItemEditorState {
  const next = { ...state, actionType };
  if (actionType === "switch-tab" && state.targetTabId === "") {
    return { ...next, targetTabId: targetTabs[0]?.id ?? GENERAL_TAB_ID };
  }
  if (actionType === "open-settings") {
    const title = retitlable(state.title) || state.title === "Settings" ? "Settings" : state.title;
    return { ...next, title, iconType: "preset", iconPreset: "Settings" };
  }
  return next;
}

export function chooseTargetProfile(
  state: ItemEditorState,
  profile: Profile,
  commonTabs: readonly Tab[],
  profiles: readonly Profile[],
): ItemEditorState {
  const next = { ...state, targetProfileId: profile.id };
  if (state.actionType === "switch-profile") {
    return retitlable(state.title) ? { ...next, title: `Switch to ${profile.name}` } : next;
  }
  if (state.actionType === "switch-tab") {
    const tabs = actionTargetTabs(commonTabs, profiles, profile.id);
    if (tabs.some((t) => t.id === state.targetTabId)) return next;
    const first = tabs[0];
    if (!first) return next;
    return {
      ...next,
      targetTabId: first.id,
      title: retitlable(state.title) ? `Switch to ${first.name}` : state.title,
    };
  }
  return next;
}

export function chooseTargetTab(state: ItemEditorState, tab: Tab): ItemEditorState {
  return {
    ...state,
    targetTabId: tab.id,
    title: retitlable(state.title) ? `Switch to ${tab.name}` : state.title,
  };
}

// ---- Saving ----

/**
 * Why the form cannot be saved, or null. A widget needs something to show:
 * a title when it has no icon, and text or a title for a text widget. A
 * target must be a path or an address that is safe to open, and every size
 * stored must be one that can be drawn.
 */
export function saveProblem(state: ItemEditorState): string | null {
  const title = state.title.trim();
  if (
    state.iconType === "none" &&
    title === "" &&
    state.type !== "image" &&
    state.type !== "text"
  ) {
    return "Title is required when Icon is set to None.";
  }
  if (state.type === "text" && state.textContent.trim() === "" && title === "") {
    return "Text Content or Title is required.";
  }
  if (TARGET_TYPES.includes(state.type)) {
    const target = stripQuotes(state.targetPath);
    const problem = target === "" ? null : targetProblemText(target);
    if (problem) return problem;
  }
  if (state.titleSize === "custom" && typedSize(state.customTitleSize) === null) {
    return "Title size must be a number greater than 0.";
  }
  const customIconSize = ICON_TYPES.includes(state.type) && state.iconSize === "custom";
  if (customIconSize && typedSize(state.customIconSize) === null) {
    return "Icon size must be a number greater than 0.";
  }
  if (state.type === "text" && typedSize(state.fontSize) === null) {
    return "Text size must be a number greater than 0.";
  }
  return null;
}

export interface RecordContext {
  /** The widget edited; none for a new one. */
  initialItem?: Item;
  initialPos?: { x: number; y: number };
  tabId: string;
  defaultWidgetWidth?: number;
  defaultWidgetHeight?: number;
  /** For the id of a new widget. */
  now?: number;
  random?: () => number;
}

const namedOrCustom = (
  choice: SizeChoice,
  custom: string,
  fallback: number,
): SizeSetting | undefined => {
  if (choice === "auto") return undefined;
  if (choice === "custom") return typedSize(custom) ?? fallback;
  return choice;
};

/** The widget record the form stands for; fields a type does not use are left out. */
export function buildItemRecord(state: ItemEditorState, ctx: RecordContext): Item {
  const { type } = state;
  const edited = ctx.initialItem;
  const target = stripQuotes(state.targetPath);
  const isText = type === "text";
  const isAction = type === "action";
  const hasIcon = ICON_TYPES.includes(type);
  const record: Record<string, unknown> = {
    id: edited?.id ?? createItemId({ now: ctx.now, random: ctx.random }),
    tabId: edited?.tabId ?? ctx.tabId,
    type,
    title: state.title.trim(),
  };
  if (TARGET_TYPES.includes(type) && target !== "") record.targetPath = target;
  if (isText) {
    record.textContent = state.textContent;
    record.textAction = state.textAction;
  }
  if (!isText && !isAction) {
    record.clickAction =
      type === "url" && state.clickAction === "open-folder" ? "open" : state.clickAction;
  }
  if (type === "color") {
    record.colorValue = state.colorValue;
    record.colorFormat = state.colorFormat;
  }
  if (isAction) {
    record.actionType = state.actionType;
    record.targetProfileId = state.targetProfileId;
    if (state.actionType === "switch-tab") record.targetTabId = state.targetTabId;
  }
  if (isText) record.fontSize = typedSize(state.fontSize) ?? DEFAULT_TEXT_SIZE;
  if (type === "image") {
    record.imageFit = state.imageFit;
    record.preloadImage = state.preloadImage;
  }
  if (!isAction && !(isText && state.textAction === "edit")) {
    record.closeAfterAction = state.closeAfterAction;
  }
  if (type === "image" && edited && state.targetPath === edited.targetPath) {
    if (edited.isPastedAsset !== undefined) record.isPastedAsset = edited.isPastedAsset;
  }
  if (hasIcon) {
    record.iconType = state.iconType;
    if (state.iconType === "preset") record.iconPreset = state.iconPreset;
    if (state.iconType === "custom") {
      const customIcon = stripQuotes(state.customIconPath);
      if (customIcon !== "") record.customIconPath = customIcon;
    }
  }
  if (GRAY_TYPES.includes(type)) record.grayscaleIcon = state.grayscaleIcon;
  if (hasIcon) {
    record.iconPosition = state.iconPosition;
    const iconSize = namedOrCustom(state.iconSize, state.customIconSize, DEFAULT_ICON_SIZE);
    if (iconSize !== undefined) record.iconSize = iconSize;
  }
  const titleSize = namedOrCustom(state.titleSize, state.customTitleSize, DEFAULT_TITLE_SIZE);
  if (titleSize !== undefined) record.titleFontSize = titleSize;
  if (state.titleWrap !== "auto") record.titleWrap = state.titleWrap;
  record.x = edited?.x ?? ctx.initialPos?.x ?? 0;
  record.y = edited?.y ?? ctx.initialPos?.y ?? 0;
  record.w = edited?.w ?? ctx.defaultWidgetWidth ?? 1;
  record.h = edited?.h ?? ctx.defaultWidgetHeight ?? 1;
  return record as unknown as Item;
}
