// What one widget click carries through the branch of its widget kind, and
// the small steps several branches share: copying the title, copying a file,
// and running an operation whose failure ends in an alert.
import type { Item, Profile } from "../../data/profiles";
import { errorMessage } from "../../shared/errorMessage";
import { hasVisibleText } from "../../shared/text";
import type { ActionPlatform } from "./platform";

/** What a click needs from the root component besides the platform. */
export interface ClickContext extends ActionPlatform {
  isEditMode: boolean;
  /** "Shift" (also when absent), "Control", "Alt" or "None". */
  inverseActionModifier?: string;
  openItemEditor(item: Item): void;
  /** The user profiles. */
  profiles: readonly Pick<Profile, "id">[];
  activeProfileId: string;
  switchProfile(profileId: string): void;
  /**
   * Shows a tab. With `profileId`, that profile becomes the active one first
   * and the profile data is stored with it.
   */
  showTab(tabId: string, profileId?: string): void;
  /** Starts the audio preview with the widget. */
  playAudio?(item: Item): void;
  /** A colour widget's click; true when it completed an action. */
  colorClick?(item: Item): Promise<boolean> | boolean;
}

/** The parts of one click that the branches share. */
export interface ClickRun {
  ctx: ClickContext;
  item: Item;
  /** Runs right before a program, file, folder, address or editor opens. */
  beforeLaunch(): Promise<void>;
  /** Keeps the window shown whatever the widget and the modifiers say. */
  keepWindow(): void;
}

/** A branch: true when it completed an action (which may hide the window). */
export type ClickBranch = (run: ClickRun) => Promise<boolean> | boolean;

export async function copiedTitle({ ctx, item }: ClickRun): Promise<boolean> {
  if (!hasVisibleText(item.title)) return false;
  await ctx.clipboard.writeText(item.title);
  ctx.showHud("Copied title to clipboard", "Copy");
  return true;
}

/** Runs `action`; a failure is logged and alerted with `describe`'s text. */
export async function attempt(
  ctx: ClickContext,
  action: () => Promise<unknown>,
  describe: (message: string) => string,
): Promise<boolean> {
  try {
    await action();
    return true;
  } catch (error) {
    const text = describe(errorMessage(error));
    console.error(text);
    ctx.alert(text);
    return false;
  }
}

export const openFailed = (what: string, label: string, target: string) => (message: string) =>
  `Failed to ${what}.\n${label}: ${target}\nError: ${message}`;

export async function copyFileToClipboard(
  ctx: ClickContext,
  path: string,
  folder: boolean,
): Promise<boolean> {
  const done = await attempt(
    ctx,
    () => ctx.invoke("copy_file_to_clipboard", { path }),
    (message) => `Failed to copy to clipboard: ${message}`,
  );
  if (done) ctx.showHud(folder ? "Copied folder to clipboard" : "Copied file to clipboard", "Copy");
  return done;
}
