// Programs' own icons, asked of the host once per path and kept for the
// page's life. At start the icons of the first tab shown are asked for while
// the board is still being read, so the board's first picture already has
// them instead of drawing default icons and replacing them a moment later.
import { invoke } from "../shell/bridge";
import type { Item } from "../data/profiles";
import { stripQuotes } from "./paths";

/**
 * Program icons by path, shared by every widget with the same path. Only
 * successful answers are kept, so a failed fetch is tried again on the next
 * mount.
 */
export const appIconCache = new Map<string, string>();

/** Icons asked for ahead of the cards that show them, while unanswered. */
const asking = new Map<string, Promise<unknown>>();

/** The path whose icon a widget shows, or "" when it shows none of the host's. */
export function appIconPath(item: Item): string {
  if ((item.iconType ?? "auto") !== "auto" || item.type !== "app") return "";
  return stripQuotes(item.targetPath);
}

/**
 * The icon answer for `path`: one asked ahead is shared, else `ask` asks
 * the host. The caller keeps a good answer in `appIconCache`.
 */
export function requestAppIcon(
  path: string,
  ask: (path: string) => Promise<unknown>,
): Promise<unknown> {
  return asking.get(path) ?? ask(path);
}

/** Keeps icons the host gave ahead (with the page's document). */
export function seedAppIcons(icons: ReadonlyMap<string, string>): void {
  for (const [path, src] of icons) if (path !== "" && src !== "") appIconCache.set(path, src);
}

/**
 * Asks the host for the icons of `items` not yet known, all at once, and
 * keeps the good answers. Settles when every answer is in; never rejects.
 */
export function prefetchAppIcons(items: readonly Item[]): Promise<void> {
  const paths = new Set(items.map(appIconPath).filter((p) => p !== "" && !appIconCache.has(p)));
  const answers = [...paths].map((path) => {
    const answer = asking.get(path) ?? invoke<unknown>("get_app_icon", { path });
    asking.set(path, answer);
    return answer
      .then(
        (src) => {
          if (typeof src === "string" && src !== "") appIconCache.set(path, src);
        },
        () => {
          // No icon for this path: the card shows its default icon.
        },
      )
      .finally(() => {
        if (asking.get(path) === answer) asking.delete(path);
      });
  });
  return Promise.all(answers).then(() => undefined);
}
