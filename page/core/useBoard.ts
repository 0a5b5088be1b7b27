// The board state of the root component: profiles, the guide, common tabs and
// widgets, the active profile and tab, and the undo history of the widgets.
// Every operation reads the latest state (not the one of the last render), so
// two changes in a row never overwrite each other, and every change of the
// user's data is stored at once without waiting for the save.
import { useCallback, useMemo, useRef, useState } from "react";
import {
  applyAllItems,
  duplicateTab,
  isSystemProfileActive,
  leaveGuide,
  reorderTabs,
  removeTab,
  saveTabRecord,
  storedPart,
  upsertItem,
  viewBoard,
  type BoardChange,
  type BoardState,
  type TabRecord,
} from "./board";
import { buildSystemProfiles } from "./guide";
import {
  DEFAULT_PROFILE_ID,
  defaultCommonItems,
  defaultCommonTabs,
  defaultProfiles,
  GENERAL_TAB_ID,
  GUIDE_PROFILE_ID,
  GUIDE_TAB_ID,
  isSystemProfile,
  saveProfileData,
  type Item,
  type Profile,
  type Tab,
} from "../data/profiles";
import type { SaveQueue } from "../data/saveQueue";
import { getGuidePaths } from "./startup";
import { useProfiles } from "./useProfiles";
import { useUndoHistory, type ShowHud } from "./useUndoHistory";

/** The state before the stored data has been read. */
export function initialBoard(): BoardState {
  return {
    profiles: defaultProfiles.map((p) => ({ ...p, tabs: [...p.tabs], items: [...p.items] })),
    systemProfiles: buildSystemProfiles(),
    activeProfileId: DEFAULT_PROFILE_ID,
    activeTabId: GENERAL_TAB_ID,
    commonTabs: [...defaultCommonTabs],
    commonItems: [...defaultCommonItems],
  };
}

/** A board read before the first render, and the user profile the guide returns to. */
export interface LoadedBoard {
  board: BoardState;
  profileBeforeGuide: string;
}

/**
 * `saves` stores every change of the user's data; a failed save stays
 * pending there and is told to the user. `loaded` is the board to start
 * with, when it was read before the first render.
 */
export function useBoard(showHud: ShowHud, saves: SaveQueue, loaded?: LoadedBoard) {
  const [board, setBoardState] = useState<BoardState>(() => loaded?.board ?? initialBoard());
  const boardRef = useRef(board);
  /** The user profile to return to from the guide. */
  const profileBeforeGuide = useRef<string>(loaded?.profileBeforeGuide ?? DEFAULT_PROFILE_ID);

  const getBoard = useCallback(() => boardRef.current, []);
  const commit = useCallback(
    (next: BoardState, save: boolean) => {
      boardRef.current = next;
      setBoardState(next);
      if (save) {
        const record = storedPart(next);
        void saves.save("board", () => saveProfileData(record));
      }
    },
    [saves],
  );

  /** Saves the board as it is (what the start-up could not write, say). */
  const storeBoard = useCallback(() => {
    void saves.save("board", () => saveProfileData(storedPart(boardRef.current)));
  }, [saves]);

  const view = useMemo(() => viewBoard(board), [board]);

  const updateAllItems = useCallback(
    (items: Item[]) => {
      const change = applyAllItems(boardRef.current, items);
      commit(change.board, change.store);
    },
    [commit],
  );

  const history = useUndoHistory(view.items, updateAllItems, showHud);
  const { pushHistory, clearHistory } = history;

  /**
   * Makes a new state current. A change of the active profile empties the
   * undo history: its snapshots hold another profile's widgets.
   */
  const setBoard = useCallback(
    (next: BoardState, save: boolean) => {
      const before = boardRef.current.activeProfileId;
      commit(next, save);
      if (next.activeProfileId !== before) clearHistory();
    },
    [commit, clearHistory],
  );
  const applyChange = useCallback(
    (change: BoardChange | null) => {
      if (change) setBoard(change.board, change.store);
      return change !== null;
    },
    [setBoard],
  );

  const saveItem = useCallback(
    (item: Item) => {
      const items = viewBoard(boardRef.current).items;
      pushHistory(items);
      updateAllItems(upsertItem(items, item));
    },
    [pushHistory, updateAllItems],
  );

  const setActiveTabId = useCallback(
    (tabId: string) => setBoard({ ...boardRef.current, activeTabId: tabId }, false),
    [setBoard],
  );

  const saveTab = useCallback(
    (editing: Tab | null | undefined, record: TabRecord) =>
      applyChange(saveTabRecord(boardRef.current, editing, record)),
    [applyChange],
  );

  const duplicateTabToProfile = useCallback(
    (tab: Tab, targetProfileId: string) => {
      const done = duplicateTab(boardRef.current, tab, targetProfileId);
      if (!done) return;
      setBoard(done.board, done.store);
      showHud(done.intoActive ? "Tab Duplicated" : `Copied to ${done.target.name}`, "Copy");
    },
    [setBoard, showHud],
  );

  const reorder = useCallback(
    (ordered: Tab[]) => applyChange(reorderTabs(boardRef.current, ordered)),
    [applyChange],
  );

  const deleteTab = useCallback(
    (tabId: string) => {
      if (applyChange(removeTab(boardRef.current, tabId))) showHud("Tab Deleted", "Trash");
    },
    [applyChange, showHud],
  );

  /** Replaces the guide (rebuilt in another language, say); its changes are gone. */
  const replaceSystemProfiles = useCallback(
    (systemProfiles: Profile[]) => {
      const current = boardRef.current;
      commit({ ...current, systemProfiles }, false);
      if (isSystemProfileActive(current)) clearHistory();
    },
    [commit, clearHistory],
  );

  /** Opens a freshly built guide on its first tab. */
  const openGuide = useCallback(
    async (language: string | null | undefined) => {
      const before = boardRef.current.activeProfileId;
      if (!isSystemProfile({ id: before }) && !isSystemProfileActive(boardRef.current)) {
        profileBeforeGuide.current = before;
      }
      const [path, editor] = await getGuidePaths();
      setBoard(
        {
          ...boardRef.current,
          systemProfiles: buildSystemProfiles(language, path, editor),
          activeProfileId: GUIDE_PROFILE_ID,
          activeTabId: GUIDE_TAB_ID,
        },
        false,
      );
      clearHistory();
    },
    [setBoard, clearHistory],
  );

  /** Leaves the guide for the profile it was opened from, and stores that. */
  const returnFromGuide = useCallback(() => {
    if (!isSystemProfileActive(boardRef.current)) return;
    setBoard(leaveGuide(boardRef.current, profileBeforeGuide.current), true);
  }, [setBoard]);

  /** Puts the data read at start-up in place; nothing is stored. */
  const loadBoard = useCallback(
    (loaded: BoardState, guideReturn: string) => {
      profileBeforeGuide.current = guideReturn;
      setBoard(loaded, false);
    },
    [setBoard],
  );

  /**
   * Puts restored or reset data in place of the user's board (stored by the
   * caller beforehand). Nothing of the replaced board can be undone into it.
   */
  const replaceBoard = useCallback(
    (next: Omit<BoardState, "systemProfiles">) => {
      // What the stored data now holds replaces any change still waiting to be saved.
      saves.drop("board");
      setBoard({ ...boardRef.current, ...next }, false);
      clearHistory();
    },
    [saves, setBoard, clearHistory],
  );

  const profileOps = useProfiles(getBoard, setBoard);

  return {
    ...board,
    ...view,
    getBoard,
    setBoard,
    storeBoard,
    updateAllItems,
    saveItem,
    setActiveTabId,
    saveTab,
    duplicateTabToProfile,
    reorderTabs: reorder,
    deleteTab,
    replaceSystemProfiles,
    openGuide,
    returnFromGuide,
    loadBoard,
    replaceBoard,
    history,
    ...profileOps,
  };
}

export type BoardHandle = ReturnType<typeof useBoard>;
