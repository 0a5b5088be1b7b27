// The root component's slots of the item and tab editors and of the tab
// delete confirmation, with the operations that open and close them around
// the board's own item and tab operations.
import { useCallback, useState } from "react";
import type { GridCell } from "../board/grid";
import type { TabRecord } from "./board";
import { GENERAL_TAB_ID, type Item, type Tab } from "../data/profiles";
import type { BoardHandle } from "./useBoard";

export interface ItemDialogState {
  isOpen: true;
  /** The widget edited; none for a new widget. */
  item?: Item;
  /** Where a new widget goes. */
  initialPos?: GridCell;
}

export interface TabDialogState {
  isOpen: true;
  /** The tab edited; none for a new tab. */
  tab?: Tab;
}

type BoardOps = Pick<BoardHandle, "saveItem" | "saveTab" | "deleteTab" | "tabs">;

export function useDialogSlots({ saveItem, saveTab, deleteTab, tabs }: BoardOps) {
  const [itemDialog, setItemDialog] = useState<ItemDialogState | null>(null);
  const [tabDialog, setTabDialog] = useState<TabDialogState | null>(null);
  const [confirmDeleteTab, setConfirmDeleteTab] = useState<Tab | null>(null);

  /** Saves a widget (one undo step) and closes the item editor. */
  const saveItemAndClose = useCallback(
    (item: Item) => {
      saveItem(item);
      setItemDialog(null);
    },
    [saveItem],
  );

  const openNewTab = useCallback(() => setTabDialog({ isOpen: true }), []);
  const openEditTab = useCallback((tab: Tab) => setTabDialog({ isOpen: true, tab }), []);

  /** The tab editor's save: over the edited tab, or a new one. */
  const saveTabAndClose = useCallback(
    (record: TabRecord) => {
      saveTab(tabDialog?.tab, record);
      setTabDialog(null);
    },
    [saveTab, tabDialog],
  );

  /** The tab editor's delete: asks first; "general" is never deleted. */
  const requestDeleteTab = useCallback(
    (tabId: string) => {
      if (tabId === GENERAL_TAB_ID) return;
      const tab = tabs.find((t) => t.id === tabId);
      if (!tab) return;
      setConfirmDeleteTab(tab);
      setTabDialog(null);
    },
    [tabs],
  );

  /** The confirmation's answer: removes the tab and its widgets. */
  const confirmDelete = useCallback(
    (tabId: string) => {
      if (tabId === GENERAL_TAB_ID) return;
      deleteTab(tabId);
      setTabDialog(null);
      setConfirmDeleteTab(null);
    },
    [deleteTab],
  );

  return {
    itemDialog,
    setItemDialog,
    saveItem: saveItemAndClose,
    tabDialog,
    setTabDialog,
    openNewTab,
    openEditTab,
    saveTab: saveTabAndClose,
    confirmDeleteTab,
    setConfirmDeleteTab,
    requestDeleteTab,
    deleteTab: confirmDelete,
  };
}
