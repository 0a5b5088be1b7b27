// Keeps the guide in the interface language: whenever the language changes
// the guide is built anew with the sample picture's path and the text editor.
// A build that finishes after a newer change, or after unmount, is dropped.
//
// Given what the start-up did, the hook waits for it and builds nothing for
// the language the start-up built the guide in; without it, it also builds
// once at mount.
import { useEffect, useRef } from "react";
import { buildSystemProfiles } from "./guide";
import type { Profile } from "../data/profiles";
import { getGuidePaths } from "./startup";

export interface GuideAtStartup {
  /** True while the start-up is still reading the stored data. */
  loading: boolean;
  /**
   * The language the start-up built the guide in; undefined when it built
   * it without the paths, so that it is built again with them.
   */
  language: string | null | undefined;
}

export function useGuideLanguage(
  language: string | null | undefined,
  onBuilt: (systemProfiles: Profile[]) => void,
  startup: GuideAtStartup | null = null,
): void {
  const waiting = startup?.loading ?? false;
  const hasStartup = startup !== null;
  const startLanguage = startup?.language;
  /** The language of the last guide this hook built. */
  const built = useRef<{ language: string | null | undefined } | null>(null);
  useEffect(() => {
    if (waiting) return;
    const current = built.current ?? (hasStartup ? { language: startLanguage } : null);
    if (current !== null && current.language === language) return;
    let live = true;
    void getGuidePaths(true).then(([path, editor]) => {
      if (!live) return;
      built.current = { language };
      onBuilt(buildSystemProfiles(language, path, editor));
    });
    return () => {
      live = false;
    };
  }, [language, onBuilt, waiting, hasStartup, startLanguage]);
}
