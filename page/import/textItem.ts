// The widget that the text paste dialog makes from its fields.
import { createItemId, type Item } from "../data/profiles";

export type PasteType = "app" | "folder" | "url" | "text" | "image" | "action";
export type ActionType = NonNullable<Item["actionType"]>;

/** The last part of a path without its last extension (report.final.pdf gives report.final). */
export function titleFromPath(path: string): string {
  const name = path.slice(Math.max(path.lastIndexOf("\\"), path.lastIndexOf("/")) + 1);
  return name.replace(/\.[^./]+$/, "");
}

/** The widget the dialog's fields describe. */
export function buildTextItem(fields: {
  type: PasteType;
  title: string;
  content: string;
  actionType: ActionType;
  targetProfileId: string;
  targetTabId: string;
  tabId: string;
  x: number;
  y: number;
  w: number;
  h: number;
}): Item {
  const { type } = fields;
  const item: Item = {
    id: createItemId({ digits: 7 }),
    tabId: fields.tabId,
    type,
    title: fields.title.trim(),
    x: fields.x,
    y: fields.y,
    w: fields.w,
    h: fields.h,
  };
  if (type === "app" || type === "folder" || type === "url") {
    Object.assign(item, {
      targetPath: fields.content.trim(),
      clickAction: "open",
      iconType: "auto",
    });
  } else if (type === "image") {
    Object.assign(item, {
      targetPath: fields.content.trim(),
      clickAction: "open",
      imageFit: "cover",
    });
  } else if (type === "text") {
    Object.assign(item, { textContent: fields.content, textAction: "copy", fontSize: 14 });
  } else {
    const settings = fields.actionType === "open-settings";
    item.actionType = fields.actionType;
    if (!settings) item.targetProfileId = fields.targetProfileId;
    if (fields.actionType === "switch-tab") item.targetTabId = fields.targetTabId;
    item.iconType = "preset";
    item.iconPreset = settings ? "Settings" : "Layers";
  }
  return item;
}
