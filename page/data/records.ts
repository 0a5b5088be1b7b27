// Replacing the settings and the board data together, as a restore or a
// factory reset does: both keys are written and the store file is saved
// once, so the file never holds one without the other.
import {
  isUnreadableDataKey,
  PROFILE_DATA_KEY,
  profileDataRecord,
  type ProfileDataToSave,
} from "./profiles";
import { isUnreadableSettingsKey, SETTINGS_KEY, type SettingsRecord } from "./settings";
import { appStore } from "./store";

export interface RecordsToSave {
  settings?: SettingsRecord;
  profileData?: ProfileDataToSave;
  /** Also removes the board data and settings kept aside when they could not be read (a reset erases them). */
  removeUnreadableData?: boolean;
}

/**
 * Writes the given records and saves the store file once. When a write or
 * the save fails, the keys get their earlier values back (so that no later
 * save writes what the page never showed) and the failure is thrown on.
 */
export async function saveRecords(records: RecordsToSave): Promise<void> {
  const writes: [string, unknown][] = [];
  if (records.settings) writes.push([SETTINGS_KEY, records.settings]);
  if (records.profileData) {
    writes.push([PROFILE_DATA_KEY, profileDataRecord(records.profileData)]);
  }
  const removals = records.removeUnreadableData
    ? (await appStore.keys()).filter(
        (key) => isUnreadableDataKey(key) || isUnreadableSettingsKey(key),
      )
    : [];
  const touched = [...writes.map(([key]) => key), ...removals];
  const earlier = await Promise.all(touched.map((key) => appStore.get(key)));
  try {
    for (const [key, value] of writes) await appStore.set(key, value);
    for (const key of removals) await appStore.delete(key);
    await appStore.save();
  } catch (error) {
    await Promise.allSettled(
      touched.map((key, i) =>
        earlier[i] === undefined ? appStore.delete(key) : appStore.set(key, earlier[i]),
      ),
    );
    throw error;
  }
}
