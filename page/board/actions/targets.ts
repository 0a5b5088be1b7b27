// Widgets that stand for something outside the program: programs, folders,
// pictures and web addresses. A click opens, reveals or copies the target.
import { hasVisibleText } from "../../shared/text";
import { stripQuotes } from "../paths";
import { attempt, copiedTitle, copyFileToClipboard, openFailed, type ClickRun } from "./clickRun";
import type { ActionPlatform } from "./platform";

/**
 * Shows a path in a file manager: a folder is opened, anything else is shown
 * selected in its folder (or opened when that fails). When a step fails, the
 * path is opened, and failing that revealed; the last failure is the result.
 */
export async function openInExplorer(
  path: string,
  platform: Pick<ActionPlatform, "invoke" | "opener">,
): Promise<void> {
  const p = stripQuotes(path);
  const { opener } = platform;
  try {
    if ((await platform.invoke("is_directory", { path: p })) === true) {
      await opener.openPath(p);
      return;
    }
    try {
      await opener.revealItemInDir(p);
    } catch {
      await opener.openPath(p);
    }
  } catch {
    try {
      await opener.openPath(p);
    } catch {
      await opener.revealItemInDir(p);
    }
  }
}

/** The click of a program, folder, picture or web address widget. */
export async function targetClick(run: ClickRun): Promise<boolean> {
  const { ctx, item } = run;
  const action = item.clickAction ?? "open";
  if (action === "none") return false;
  if (action === "copy-title") return copiedTitle(run);
  const target = item.targetPath;
  if (!hasVisibleText(target)) {
    throw new Error(
      "Target path or URL is not set. Please edit the item and provide a valid path.",
    );
  }
  switch (action) {
    case "copy":
      if (item.type === "image") {
        const done = await attempt(
          ctx,
          () => ctx.copyImage(target),
          (message) => `Failed to copy image: ${message}`,
        );
        if (done) ctx.showHud("Copied image to clipboard", "Copy");
        return done;
      }
      if (item.type === "url") {
        await ctx.clipboard.writeText(target);
        ctx.showHud("Copied to clipboard", "Copy");
        return true;
      }
      return copyFileToClipboard(ctx, target, item.type === "folder");
    case "open-folder":
      await run.beforeLaunch();
      return attempt(
        ctx,
        () => openInExplorer(target, ctx),
        openFailed("open folder", "Path", target),
      );
    case "open": {
      const p = stripQuotes(target);
      await run.beforeLaunch();
      if (item.type === "url") {
        return attempt(ctx, () => ctx.opener.openUrl(p), openFailed("open URL", "URL", p));
      }
      if (item.type === "folder") {
        return attempt(ctx, () => openInExplorer(p, ctx), openFailed("open folder", "Path", p));
      }
      return attempt(ctx, () => ctx.opener.openPath(p), openFailed("open", "Path", p));
    }
    default:
      return false;
  }
}
