// The picture files that pastes of this run made, and their removal once
// nothing can bring back a widget that shows them. A widget comes back
// through undo or redo, or from the board's widget clipboard, so a file stays
// while any widget there, or any widget of any profile, mentions it. A file
// the user chose to keep (deleting only its widget), or one that a backup
// written since may refer to, is let go: it is never removed here.
//
// Only files of this run are known. A file left in the folder from an earlier
// run is never removed: one kept on purpose, one that a backup refers to and
// one put there by hand look the same as one left over, and the run that
// made it clears its undo history (leaving Edit Mode, hiding the window) long
// before it ends, unless it is killed.
import { useCallback, useEffect, useRef } from "react";
import type { Item, Profile } from "../data/profiles";
import { invoke } from "../shell/bridge";

/** Every place a widget can come back from. */
export interface WidgetHolders {
  commonItems: readonly Item[];
  /** The user profiles (the guide takes no pastes). */
  profiles: readonly Profile[];
  /** The undo history's snapshots, oldest first. */
  past: readonly (readonly Item[])[];
  /** The redo snapshots. */
  future: readonly (readonly Item[])[];
  /** The widget on the board's widget clipboard. */
  clipboard: Item | null;
}

/** True when one of the widget's texts mentions `path` (its target, icon or text). */
function mentions(item: Item, path: string): boolean {
  return Object.values(item).some((value) => typeof value === "string" && value.includes(path));
}

/** The files of `files` that no widget of `holders` mentions. */
export function unreferencedFiles(files: Iterable<string>, holders: WidgetHolders): string[] {
  const left = new Set(files);
  // Snapshots share most of their widgets: each is looked at once.
  const seen = new Set<Item>();
  const visit = (items: readonly Item[]) => {
    for (const item of items) {
      if (left.size === 0) return;
      if (seen.has(item)) continue;
      seen.add(item);
      for (const path of left) if (mentions(item, path)) left.delete(path);
    }
  };
  visit(holders.commonItems);
  for (const profile of holders.profiles) visit(profile.items);
  for (const snapshot of holders.past) visit(snapshot);
  for (const snapshot of holders.future) visit(snapshot);
  if (holders.clipboard) visit([holders.clipboard]);
  return [...left];
}

export interface PastedFiles {
  /** A widget now shows `path`, a picture file a paste of this run made. */
  track(path: string): void;
  /** `path` stays whatever becomes of its widgets (kept, trashed or deleted by the user). */
  release(path: string): void;
  /** Every file known so far stays (a backup may now refer to it). */
  releaseAll(): void;
}

/**
 * Removes a tracked picture file, with the host's command that touches only
 * files directly inside the pasted-pictures folder, as soon as `holders` no
 * longer mention it.
 */
export function usePastedFiles(holders: WidgetHolders): PastedFiles {
  const tracked = useRef(new Set<string>());
  const { commonItems, profiles, past, future, clipboard } = holders;

  useEffect(() => {
    if (tracked.current.size === 0) return;
    const gone = unreferencedFiles(tracked.current, {
      commonItems,
      profiles,
      past,
      future,
      clipboard,
    });
    for (const path of gone) {
      tracked.current.delete(path);
      invoke("delete_file_permanently", { path }).catch((error: unknown) =>
        console.warn("Failed to remove a pasted picture that no widget shows:", path, error),
      );
    }
  }, [commonItems, profiles, past, future, clipboard]);

  const track = useCallback((path: string) => {
    tracked.current.add(path);
  }, []);
  const release = useCallback((path: string) => {
    tracked.current.delete(path);
  }, []);
  const releaseAll = useCallback(() => {
    tracked.current.clear();
  }, []);
  return { track, release, releaseAll };
}
