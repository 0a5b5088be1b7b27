// The profile operations of the root component: switch, add, rename and
// delete. Each stores the profile data when it changes anything.
import { useCallback, useMemo } from "react";
import { addProfile, deleteProfile, renameProfile, switchProfile, type BoardState } from "./board";

export interface ProfileOperations {
  handleSwitchProfile: (profileId: string) => void;
  handleAddProfile: (name: string) => void;
  handleRenameProfile: (profileId: string, name: string) => void;
  handleDeleteProfile: (profileId: string) => void;
}

/**
 * `getBoard` reads the latest board state; `setBoard` makes a new one current
 * and stores it when asked.
 */
export function useProfiles(
  getBoard: () => BoardState,
  setBoard: (next: BoardState, store: boolean) => void,
): ProfileOperations {
  const apply = useCallback(
    (next: BoardState | null) => {
      if (next) setBoard(next, true);
    },
    [setBoard],
  );
  return useMemo(
    () => ({
      handleSwitchProfile: (profileId) => apply(switchProfile(getBoard(), profileId)),
      handleAddProfile: (name) => apply(addProfile(getBoard(), name)),
      handleRenameProfile: (profileId, name) => apply(renameProfile(getBoard(), profileId, name)),
      handleDeleteProfile: (profileId) => apply(deleteProfile(getBoard(), profileId)),
    }),
    [apply, getBoard],
  );
}
