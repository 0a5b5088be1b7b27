// Text snippets: a click copies the text or the title, hands the text to the
// user's text editor, or starts editing it on the card.
import { copiedTitle, type ClickRun } from "./clickRun";

/** The page event that starts inline editing of the widget with this id. */
export const inlineEditEvent = (itemId: string): string => `edit-inline-${itemId}`;

/** The click of a text widget. */
export async function textClick(run: ClickRun): Promise<boolean> {
  const { ctx, item } = run;
  const text = item.textContent ?? "";
  switch (item.textAction ?? "copy") {
    case "copy-title":
      return copiedTitle(run);
    case "copy":
      if (text === "") return false;
      await ctx.clipboard.writeText(text);
      ctx.showHud("Copied text to clipboard", "Copy");
      return true;
    case "notepad":
      if (text === "") return false;
      await run.beforeLaunch();
      await ctx.invoke("open_in_notepad", { title: item.title ?? null, text });
      return true;
    case "edit":
      // Inline editing keeps the window, so this never counts as done.
      window.dispatchEvent(new Event(inlineEditEvent(item.id)));
      return false;
    default:
      return false;
  }
}
