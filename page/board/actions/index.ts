// The widget actions: a click's behaviour per widget kind (targets, text,
// audio, in-app actions, colours), the menus' choices, and the platform they
// reach the world through.
export { createActionPlatform } from "./browserPlatform";
export { executeItem } from "./click";
export type { ClickContext } from "./clickRun";
export { handleWidgetAction, type MenuContext } from "./menu";
export type { ActionPlatform } from "./platform";
