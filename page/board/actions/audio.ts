// Audio clips: a click previews the clip in the page's own player (which needs
// the window, so it stays), or opens, reveals or copies the file.
import { hasVisibleText } from "../../shared/text";
import { stripQuotes } from "../paths";
import { attempt, copiedTitle, copyFileToClipboard, openFailed, type ClickRun } from "./clickRun";
import { openInExplorer } from "./targets";

/** The click of an audio widget. */
export async function audioClick(run: ClickRun): Promise<boolean> {
  const { ctx, item } = run;
  const action = item.clickAction ?? "open";
  if (action === "none") return false;
  if (action === "preview-audio") {
    // The player needs the window.
    run.keepWindow();
    if (!ctx.playAudio) {
      console.warn("Audio preview is not available");
      return false;
    }
    ctx.playAudio(item);
    return true;
  }
  if (action === "copy-title") return copiedTitle(run);
  if (!hasVisibleText(item.targetPath)) {
    throw new Error(
      "Target path is not set. Please edit the item and provide a valid audio file path.",
    );
  }
  const p = stripQuotes(item.targetPath);
  switch (action) {
    case "copy":
      return copyFileToClipboard(ctx, p, false);
    case "open-folder":
      await run.beforeLaunch();
      return attempt(ctx, () => openInExplorer(p, ctx), openFailed("open folder", "Path", p));
    case "open":
      await run.beforeLaunch();
      return attempt(ctx, () => ctx.opener.openPath(p), openFailed("open", "Path", p));
    default:
      return false;
  }
}
