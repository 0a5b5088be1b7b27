// The root component's editors: the item editor, the tab editor and the
// delete-tab confirmation, each open while its slot is set, with the
// operations that open them and carry out what they hand back.
import { lazy, Suspense, useCallback, useState, type ReactNode } from "react";
import { normalizeGridConfig, type GridCell } from "../board/grid";
import { GENERAL_TAB_ID, type Item, type Profile, type Tab } from "../data/profiles";
import type { SettingsRecord } from "../data/settings";
import type { FeatureDialogs } from "../shared/featureDialogs";
import { DeleteTabDialog } from "./DeleteTabDialog";
import type { TabRecord } from "./tabRecord";

// Each editor is fetched the first time it opens; nothing shows meanwhile.
const ItemEditorDialog = lazy(() => import("./ItemEditorDialog"));
const TabEditorDialog = lazy(() => import("./TabEditorDialog"));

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

/** What the editors read from the board and call on it. */
export interface EditorsBoard {
  /** Saves one widget as one undo step. */
  saveItem: (item: Item) => void;
  saveTab: (editing: Tab | null | undefined, record: TabRecord) => unknown;
  deleteTab: (tabId: string) => void;
  /** The tabs shown: common tabs, then the active profile's. */
  tabs: readonly Tab[];
  /** The widgets shown: common widgets, then the active profile's. */
  items: readonly Item[];
  profiles: readonly Profile[];
  commonTabs: readonly Tab[];
  activeTabId: string;
  activeTab: Tab | undefined;
}

export interface EditorsInput {
  board: EditorsBoard;
  settings: Pick<SettingsRecord, "language" | "inverseActionModifier">;
  /**
   * The board's widget deletion; true when the widget was removed at once
   * (a pasted picture is asked about first).
   */
  deleteItem: (itemId: string) => boolean;
}

export interface Editors extends FeatureDialogs {
  itemDialog: ItemDialogState | null;
  tabDialog: TabDialogState | null;
  confirmDeleteTab: Tab | null;
  /** Opens the item editor for a new widget, at `initialPos` when given. */
  openNewItem(initialPos?: GridCell | null): void;
  openEditItem(item: Item): void;
  closeItemEditor(): void;
  /** Saves a widget as one undo step and closes the item editor. */
  saveItem(item: Item): void;
  openNewTab(): void;
  openEditTab(tab: Tab): void;
}

export function useEditors({ board, settings, deleteItem }: EditorsInput): Editors {
  const [itemDialog, setItemDialog] = useState<ItemDialogState | null>(null);
  const [tabDialog, setTabDialog] = useState<TabDialogState | null>(null);
  const [confirmDeleteTab, setConfirmDeleteTab] = useState<Tab | null>(null);
  const { saveItem, saveTab, deleteTab, tabs } = board;

  const openNewItem = useCallback(
    (initialPos?: GridCell | null) =>
      setItemDialog({ isOpen: true, initialPos: initialPos ?? undefined }),
    [],
  );
  const openEditItem = useCallback((item: Item) => setItemDialog({ isOpen: true, item }), []);
  const closeItemEditor = useCallback(() => setItemDialog(null), []);

  /** The item editor's delete; the editor closes once its widget is gone. */
  const deleteFromEditor = useCallback(
    (itemId: string) => {
      if (deleteItem(itemId)) setItemDialog(null);
    },
    [deleteItem],
  );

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

  const grid = normalizeGridConfig(board.activeTab?.gridConfig);
  const dialogs: ReactNode = (
    <>
      {itemDialog ? (
        <Suspense fallback={null}>
          <ItemEditorDialog
            initialItem={itemDialog.item}
            initialPos={itemDialog.initialPos}
            tabId={board.activeTabId}
            profiles={board.profiles}
            commonTabs={board.commonTabs}
            onSave={saveItemAndClose}
            onDelete={deleteFromEditor}
            onCancel={closeItemEditor}
            language={settings.language}
            inverseActionModifier={settings.inverseActionModifier ?? "Shift"}
            defaultWidgetWidth={grid.defaultWidgetWidth}
            defaultWidgetHeight={grid.defaultWidgetHeight}
          />
        </Suspense>
      ) : null}
      {tabDialog ? (
        <Suspense fallback={null}>
          <TabEditorDialog
            initialTab={tabDialog.tab}
            onSave={saveTabAndClose}
            onDelete={requestDeleteTab}
            onCancel={() => setTabDialog(null)}
            language={settings.language}
          />
        </Suspense>
      ) : null}
      {confirmDeleteTab ? (
        <DeleteTabDialog
          tab={confirmDeleteTab}
          itemCount={board.items.filter((i) => i.tabId === confirmDeleteTab.id).length}
          onConfirm={() => confirmDelete(confirmDeleteTab.id)}
          onClose={() => setConfirmDeleteTab(null)}
          language={settings.language}
        />
      ) : null}
    </>
  );

  return {
    itemDialog,
    tabDialog,
    confirmDeleteTab,
    openNewItem,
    openEditItem,
    closeItemEditor,
    saveItem: saveItemAndClose,
    openNewTab,
    openEditTab,
    dialogs,
    dialogSlots: [itemDialog, tabDialog, confirmDeleteTab],
  };
}
