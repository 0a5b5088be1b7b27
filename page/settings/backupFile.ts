// Writing a backup to a file the user picks, and reading one back: the
// native save and open dialogs, then the host's whole-file commands.
import type { SettingsRecord } from "../data/settings";
import { invoke } from "../shell/bridge";
import { wellFormedJson } from "../shell/wellFormed";
import { open, save, type DialogFilter } from "../shell/dialog";
import {
  backupFileName,
  backupText,
  buildBackup,
  validateBackup,
  type BackupProfileData,
  type ImportedBackup,
} from "./backup";

const jsonFilter: DialogFilter[] = [{ name: "JSON", extensions: ["json"] }];

/**
 * Saves a backup of the settings and the board where the user chooses.
 * True when a file was written, false when the user cancelled; a failure is
 * logged and thrown on.
 */
export async function exportBackup(
  settings: SettingsRecord,
  board: BackupProfileData,
): Promise<boolean> {
  try {
    const now = new Date();
    const text = backupText(buildBackup(settings, board, now));
    const path = await save({ filters: jsonFilter, defaultPath: backupFileName(now) });
    if (path === null || path === undefined) return false;
    await invoke("save_text_file", { path, contents: text });
    return true;
  } catch (error) {
    console.error("Failed to export backup:", error);
    throw error;
  }
}

/** The path in the open dialog's answer: a list's first entry, an object's `path`, or itself. */
function chosenPath(chosen: unknown): string {
  let value = chosen;
  if (Array.isArray(value)) value = value[0];
  else if (typeof value === "object" && value !== null && "path" in value) {
    value = (value as { path: unknown }).path;
  }
  if (typeof value !== "string" || value === "") throw new Error("invalid_file_path");
  return value;
}

/**
 * Reads a backup from a file the user picks and checks it. None when the
 * user cancelled; otherwise throws "invalid_file_path", "invalid_json",
 * "invalid_format", "unsupported_format" or the host's text (logged first).
 */
export async function importBackup(): Promise<ImportedBackup | null> {
  try {
    const chosen: unknown = await open({ multiple: false, filters: jsonFilter });
    if (chosen === null || chosen === undefined) return null;
    const text = await invoke<string>("read_text_file", { path: chosenPath(chosen) });
    let parsed: unknown;
    try {
      // A byte-order mark is not JSON: such a file is refused here. Lone
      // surrogates are restored as U+FFFD, as the store keeps them.
      parsed = JSON.parse(wellFormedJson(text));
    } catch {
      throw new Error("invalid_json");
    }
    return validateBackup(parsed);
  } catch (error) {
    console.error("Failed to import backup:", error);
    throw error;
  }
}
