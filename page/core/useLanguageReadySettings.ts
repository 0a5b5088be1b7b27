// Settings reach the page only once the table of their language is loaded,
// so a language switch shows the new texts in one step rather than English
// first. While a table loads, later records wait behind it, so they are
// applied in the order they were given and an older record never replaces a
// newer one. A table that cannot be loaded leaves the texts in English.
import { useCallback, useRef } from "react";
import type { SettingsRecord } from "../data/settings";
import { isLanguageLoaded, loadLanguage } from "../locales/i18n";

export function useLanguageReadySettings(
  apply: (settings: SettingsRecord) => void,
): (settings: SettingsRecord) => void {
  const waiting = useRef<Promise<void> | null>(null);
  return useCallback(
    (next: SettingsRecord) => {
      if (waiting.current === null && isLanguageLoaded(next.language)) {
        apply(next);
        return;
      }
      const previous = waiting.current ?? Promise.resolve();
      const turn: Promise<void> = previous
        .then(() => loadLanguage(next.language))
        .catch((error: unknown) => console.error("Failed to load the interface texts:", error))
        .then(() => {
          apply(next);
          if (waiting.current === turn) waiting.current = null;
        });
      waiting.current = turn;
    },
    [apply],
  );
}
