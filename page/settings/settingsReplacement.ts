// A restore or a factory reset replaces the whole settings record. Just
// before it does, it says so, and the settings page writes what it still
// holds back (a typed window size waiting for its pause) at once, so that
// nothing lands on top of the new record afterwards.

const SETTINGS_REPLACING = "settings-replacing";

/** Says that the settings record is about to be replaced; listeners run before this returns. */
export function announceSettingsReplacement(): void {
  window.dispatchEvent(new CustomEvent(SETTINGS_REPLACING));
}

/** Runs `handler` before each replacement of the settings record; returns the remover. */
export function onSettingsReplacement(handler: () => void): () => void {
  window.addEventListener(SETTINGS_REPLACING, handler);
  return () => window.removeEventListener(SETTINGS_REPLACING, handler);
}
