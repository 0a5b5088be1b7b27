// Keeps the guide in the interface language: whenever the language changes
// (and once at mount) the guide is built anew with the sample picture's path
// and the text editor.
// A build that finishes after a newer change, or after unmount, is dropped.
import { useEffect } from "react";
import { buildSystemProfiles } from "./guide";
import type { Profile } from "../data/profiles";
import { getGuidePaths } from "./startup";

export function useGuideLanguage(
  language: string | null | undefined,
  onBuilt: (systemProfiles: Profile[]) => void,
): void {
  useEffect(() => {
    let current = true;
    void getGuidePaths(true).then(([path, editor]) => {
      if (current) onBuilt(buildSystemProfiles(language, path, editor));
    });
    return () => {
      current = false;
    };
  }, [language, onBuilt]);
}
