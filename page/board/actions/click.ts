// What a widget does when it is clicked. In Edit Mode a click opens the
// editor; else the branch of the widget's kind runs and, when the widget asks
// for it (inverted by the inverse modifier key), the window hides 150 ms later.
import type { Item } from "../../data/profiles";
import { errorMessage } from "../../shared/errorMessage";
import type { ClickModifiers } from "../pointer";
import { audioClick } from "./audio";
import type { ClickBranch, ClickContext, ClickRun } from "./clickRun";
import { inAppClick } from "./inApp";
import { modifierFlag, MODIFIER_RELEASE_TIMEOUT_MS } from "./platform";
import { targetClick } from "./targets";
import { textClick } from "./text";

/** How long after a widget action the window hides, in milliseconds. */
export const HIDE_DELAY_MS = 150;

const colorClick: ClickBranch = async ({ ctx, item }) => (await ctx.colorClick?.(item)) ?? false;

const branches: Partial<Record<Item["type"], ClickBranch>> = {
  app: targetClick,
  folder: targetClick,
  image: targetClick,
  url: targetClick,
  text: textClick,
  action: inAppClick,
  audio: audioClick,
  color: colorClick,
};

/**
 * A widget click: in Edit Mode it opens the editor, else it runs the
 * widget's action and, when the widget asks for it (inverted by the inverse
 * modifier key), hides the window 150 ms later. Never rejects: every failure
 * ends in an alert.
 */
export async function executeItem(
  item: Item,
  modifiers: ClickModifiers | undefined,
  ctx: ClickContext,
): Promise<void> {
  if (ctx.isEditMode) {
    ctx.openItemEditor(item);
    return;
  }
  const key = ctx.inverseActionModifier ?? "Shift";
  const flag = modifierFlag(key);
  const inverse =
    key !== "None" && modifiers !== undefined && flag !== undefined && !!modifiers[flag];
  let close = (item.closeAfterAction === true) !== inverse;
  let hideSet = false;
  const hideLater = () => {
    if (hideSet || !close || item.type === "action") return;
    hideSet = true;
    setTimeout(() => {
      ctx.hideWindow().catch((error: unknown) => console.error("Failed to hide window:", error));
    }, HIDE_DELAY_MS);
  };
  const run: ClickRun = {
    ctx,
    item,
    beforeLaunch: async () => {
      if (!inverse) return;
      hideLater();
      await ctx.waitForModifierRelease(key, MODIFIER_RELEASE_TIMEOUT_MS);
    },
    keepWindow: () => {
      close = false;
    },
  };
  const branch = Object.hasOwn(branches, item.type) ? branches[item.type] : undefined;
  let acted: boolean;
  try {
    acted = branch ? await branch(run) : false;
  } catch (error) {
    console.error("Operation failed:", error);
    ctx.alert(`Operation failed: ${errorMessage(error)}`);
    return;
  }
  if (acted) hideLater();
}
