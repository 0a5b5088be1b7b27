// The widget actions: a click's behaviour per widget kind (targets, text,
// audio, in-app actions, colours), the menus' choices, and the platform they
// reach the world through.
export { executeItem, HIDE_DELAY_MS } from "./click";
export type { ClickContext } from "./clickRun";
export { copyImageFile, browserImageIo, type ImageIo } from "./images";
export { handleWidgetAction, type MenuContext } from "./menu";
export { createActionPlatform } from "./browserPlatform";
export {
  waitForModifierRelease,
  MODIFIER_RELEASE_TIMEOUT_MS,
  type ActionPlatform,
  type Opener,
  type PageClipboard,
} from "./platform";
export { openInExplorer } from "./targets";
