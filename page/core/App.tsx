// The root component of the board. It holds every piece of board state, reads
// the stored data at start, and lays out the page: sidebar, main content,
// dialogs and toast. Everything below it gets its state as properties.
import { useCallback, useEffect, useMemo, useRef, useState, type ReactNode } from "react";
import * as widgetActions from "../board/actions";
import { normalizeGridConfig, type GridCell, type LayoutEntry } from "../board/grid";
import { applyLayout, type WidgetClipboard } from "../board/itemList";
import type { BoardPointerEvent, ClickModifiers } from "../board/pointer";
import { useAudioPreview } from "../board/audioPreview";
import { AudioPreviewPlayer } from "../board/AudioPreviewPlayer";
import { AudioPreviewProvider } from "../board/AudioPreviewProvider";
import { useColorTools } from "../color/useColorTools";
import { useEditors } from "../editors/useEditors";
import { useFullscreenImage } from "../board/FullscreenImage";
import { useImport, usePastedPictureQuestion } from "../import/useImport";
import { usePastedFiles } from "../import/pastedFiles";
import { useDataMaintenance } from "../settings/useDataMaintenance";
import { useUpdateNotice } from "../settings/useUpdateNotice";
import { deleteItem } from "../board/deletion";
import { findGridArea, gridCellFromPoint } from "../board/gridCell";
import { subscribeDragOut } from "../board/dragOut";
import { invoke } from "../shell/bridge";
import { showWidgetContextMenu } from "./contextMenus";
import "./frame.css";
import { isSystemProfileActive, viewBoard } from "./board";
import { MainContent } from "./MainContent";
import { SETTINGS_TAB_ID, type Item } from "../data/profiles";
import { createDefaultSettings, saveSettings, type SettingsRecord } from "../data/settings";
import { ErrorBoundary } from "../shared/ErrorBoundary";
import { Sidebar } from "./Sidebar";
import { runStartup, type StartupOutcome, type StartupState } from "./startup";
import { errorText } from "../data/store";
import { appContainerStyle } from "./theme";
import { useBoard } from "./useBoard";
import { SaveFailureNotice } from "./SaveFailureNotice";
import { UnsavedCopiesNotice } from "./UnsavedCopiesNotice";
import { useSaves } from "./useSaves";
import { useGuideLanguage, type GuideAtStartup } from "./useGuideLanguage";
import { FloatingHud, useHud } from "./useHud";
import { useInAppShortcuts } from "./useInAppShortcuts";
import { useLargeChangeNotice } from "./useLargeChangeNotice";
import { useLanguageReadySettings } from "./useLanguageReadySettings";
import { TitleBar } from "../window/TitleBar";
import { useShortcutActivated, useWindowReset } from "../window/useAppHostEvents";
import { PageReloadNotice } from "../window/PageReloadNotice";
import { useWindowEvents } from "../window/useWindowEvents";
import { classNames } from "../shared/classNames";
import { installNativeMenuFallback } from "./nativeMenuFallback";

export interface AppProps {
  /**
   * The start-up, when it already ran before the first render (the page
   * came with the stored data): the first picture is then the board.
   * Without it the root component runs the start-up itself.
   */
  startup?: StartupOutcome;
}

export default function App({ startup }: AppProps = {}) {
  const [started] = useState<StartupState | null>(() =>
    startup && "state" in startup ? startup.state : null,
  );
  const { hud, showHud } = useHud();
  const audio = useAudioPreview({ showHud });
  const { playAudio } = audio;
  const { saves, saveStatus } = useSaves();
  const board = useBoard(
    showHud,
    saves,
    started ? { board: started.board, profileBeforeGuide: started.profileBeforeGuide } : undefined,
  );
  const {
    loadBoard,
    setActiveTabId,
    openGuide,
    returnFromGuide,
    replaceSystemProfiles,
    handleSwitchProfile,
    getBoard,
    setBoard,
    updateAllItems,
  } = board;
  const {
    clearHistory,
    handleUndo,
    handleRedo,
    pastHistory,
    futureHistory,
    pushHistory,
    setPastHistory,
    setFutureHistory,
  } = board.history;
  useLargeChangeNotice(board);
  const platform = useMemo(() => widgetActions.createActionPlatform(showHud), [showHud]);
  const colorTools = useColorTools(board.saveItem, platform);
  const { colorClick, colorAction } = colorTools;

  const [settings, applySettings] = useState<SettingsRecord>(
    () => started?.settings ?? createDefaultSettings(),
  );
  const setSettings = useLanguageReadySettings(applySettings);
  /** Stores a changed record; a failed save is told and tried again. */
  const storeSettings = useCallback(
    (next: SettingsRecord) => saves.save("settings", () => saveSettings(next)),
    [saves],
  );
  /** Shows settings that the store already holds (restored, reset or reloaded). */
  const replaceSettings = useCallback(
    (next: SettingsRecord) => {
      saves.drop("settings");
      setSettings(next);
    },
    [saves, setSettings],
  );
  const { storeBoard } = board;
  /** Saves again what the start-up read or made but could not write; the notice says so while it fails. */
  const storeWhatStartupCouldNot = useCallback(
    (state: StartupState) => {
      if (state.notSaved.includes("board")) storeBoard();
      if (state.notSaved.includes("settings")) void storeSettings(state.settings);
    },
    [storeBoard, storeSettings],
  );
  const [isEditMode, setIsEditMode] = useState(false);
  const [isLoading, setIsLoading] = useState(started === null);
  const [guideAtStartup, setGuideAtStartup] = useState<GuideAtStartup>(() => ({
    loading: started === null,
    language: started?.guideLanguage,
  }));
  const [loadError, setLoadError] = useState<string | null>(() =>
    startup && "error" in startup ? errorText(startup.error) : null,
  );
  const [isAlwaysOnTop, setIsAlwaysOnTop] = useState(started?.alwaysOnTop ?? false);
  const [clipboardItem, setClipboardItem] = useState<WidgetClipboard | null>(null);
  const [isDraggingOut, setIsDraggingOut] = useState(false);
  useEffect(() => subscribeDragOut(setIsDraggingOut), []);
  useEffect(() => installNativeMenuFallback(window), []);
  const fullscreen = useFullscreenImage(board.activeTabId);
  const { fullscreenImage, setFullscreenImage } = fullscreen;
  /** The grid cell of the last right-click on the board's background. */
  const contextMenuCell = useRef<GridCell | null>(null);
  /** The widget under the mouse, for the delete key. */
  const hoveredWidgetIdRef = useRef<string | null>(null);
  const startupBegun = useRef(false);
  const mounted = useRef(false);
  const updateNotice = useUpdateNotice({ settings, setSettings, storeSettings });
  const { checkAtStartup } = updateNotice;
  const pastedFiles = usePastedFiles({
    commonItems: board.commonItems,
    profiles: board.profiles,
    past: pastHistory,
    future: futureHistory,
    clipboard: clipboardItem?.item ?? null,
  });
  const maintenance = useDataMaintenance({
    settings,
    setSettings: replaceSettings,
    setIsAlwaysOnTop,
    getBoard,
    replaceBoard: board.replaceBoard,
    beforeBackupExport: pastedFiles.releaseAll,
  });

  const pastedPictureQuestion = usePastedPictureQuestion();

  // Start-up: read the stored data once, unless that was done before the
  // first render. The first launch opens the guide.
  useEffect(() => {
    mounted.current = true;
    if (!startupBegun.current && startup) {
      startupBegun.current = true;
      if (started) {
        storeWhatStartupCouldNot(started);
        void checkAtStartup(started.settings);
      }
    }
    if (!startupBegun.current) {
      startupBegun.current = true;
      runStartup().then(
        (state) => {
          if (!mounted.current) return;
          loadBoard(state.board, state.profileBeforeGuide);
          applySettings(state.settings);
          if (state.alwaysOnTop !== undefined) setIsAlwaysOnTop(state.alwaysOnTop);
          setIsLoading(false);
          setGuideAtStartup({ loading: false, language: state.guideLanguage });
          storeWhatStartupCouldNot(state);
          void checkAtStartup(state.settings);
        },
        (error: unknown) => {
          console.error("Failed to load the stored data:", error);
          if (mounted.current) setLoadError(errorText(error));
        },
      );
    }
    return () => {
      mounted.current = false;
    };
  }, [loadBoard, checkAtStartup, startup, started, storeWhatStartupCouldNot]);

  useGuideLanguage(settings.language, replaceSystemProfiles, guideAtStartup);

  // Leaving Edit Mode ends what can be undone.
  useEffect(() => {
    if (!isEditMode) clearHistory();
  }, [isEditMode, clearHistory]);

  // The guide is opened from the settings page and left by its own button.
  useEffect(() => {
    const onOpenGuide = () => {
      void openGuide(settings.language).then(() => setIsEditMode(false));
    };
    const onReturnFromGuide = () => returnFromGuide();
    window.addEventListener("open-guide", onOpenGuide);
    window.addEventListener("return-from-guide", onReturnFromGuide);
    return () => {
      window.removeEventListener("open-guide", onOpenGuide);
      window.removeEventListener("return-from-guide", onReturnFromGuide);
    };
  }, [settings.language, openGuide, returnFromGuide]);

  const handleUpdateSettings = useCallback(
    (next: SettingsRecord) => {
      setSettings(next);
      void storeSettings(next);
      if (typeof next.alwaysOnTop === "boolean" && next.alwaysOnTop !== isAlwaysOnTop) {
        setIsAlwaysOnTop(next.alwaysOnTop);
        invoke("set_always_on_top", { alwaysOnTop: next.alwaysOnTop }).catch((error: unknown) =>
          console.error("Failed to update always on top:", error),
        );
      }
    },
    [isAlwaysOnTop, setSettings, storeSettings],
  );

  const handleToggleAlwaysOnTop = useCallback(() => {
    const alwaysOnTop = !isAlwaysOnTop;
    setIsAlwaysOnTop(alwaysOnTop);
    const next = { ...settings, alwaysOnTop };
    setSettings(next);
    void storeSettings(next);
    invoke("set_always_on_top", { alwaysOnTop }).catch((error: unknown) =>
      console.error("Failed to toggle always on top:", error),
    );
  }, [isAlwaysOnTop, settings, setSettings, storeSettings]);

  /**
   * Deletes a widget (one undo step), or asks first for a pasted picture.
   * True when the widget was removed at once.
   */
  const handleDeleteItem = useCallback(
    (itemId: string) =>
      deleteItem(itemId, {
        getItems: () => viewBoard(getBoard()).items,
        pushHistory,
        updateAllItems,
        askAboutPastedPicture: pastedPictureQuestion.ask,
      }),
    [getBoard, pushHistory, updateAllItems, pastedPictureQuestion.ask],
  );
  const editors = useEditors({ board, settings, deleteItem: handleDeleteItem });
  const { openNewItem, openEditItem } = editors;
  const importTools = useImport({
    language: settings.language,
    activeTabId: board.activeTabId,
    activeTab: board.activeTab,
    profiles: board.profiles,
    commonTabs: board.commonTabs,
    getItems: () => viewBoard(getBoard()).items,
    getStoredItems: () => getBoard(),
    pushHistory,
    updateAllItems,
    setIsEditMode,
    showHud,
    editorSlots: editors.dialogSlots,
    closeItemEditor: editors.closeItemEditor,
    pastedPictureQuestion,
    pastedFiles,
    contextMenuCell,
    isDraggingOut,
    isGuideShown: () => isSystemProfileActive(getBoard()),
  });
  const { handlePasteClipboard } = importTools;

  /** Shows a tab; with another profile, that one becomes active and is stored. */
  const showTab = useCallback(
    (tabId: string, profileId?: string) => {
      const current = getBoard();
      if (profileId !== undefined && profileId !== current.activeProfileId) {
        setBoard({ ...current, activeProfileId: profileId, activeTabId: tabId }, true);
      } else {
        setActiveTabId(tabId);
      }
    },
    [getBoard, setBoard, setActiveTabId],
  );

  /** A widget click (the board's `onItemAction`). */
  const executeItem = useCallback(
    (item: Item, modifiers?: ClickModifiers) =>
      widgetActions.executeItem(item, modifiers, {
        ...platform,
        isEditMode,
        inverseActionModifier: settings.inverseActionModifier,
        openItemEditor: openEditItem,
        profiles: board.profiles,
        activeProfileId: board.activeProfileId,
        switchProfile: handleSwitchProfile,
        showTab,
        playAudio,
        colorClick,
      }),
    [
      platform,
      isEditMode,
      settings.inverseActionModifier,
      openEditItem,
      board.profiles,
      board.activeProfileId,
      handleSwitchProfile,
      showTab,
      playAudio,
      colorClick,
    ],
  );

  /** Moves and resizes from the edit grid; no undo step when nothing changed. */
  const handleLayoutChange = useCallback(
    (layout: LayoutEntry[]) => {
      if (!isEditMode) return;
      const items = viewBoard(getBoard()).items;
      const next = applyLayout(items, layout);
      if (!next) return;
      pushHistory(items);
      updateAllItems(next);
    },
    [isEditMode, getBoard, pushHistory, updateAllItems],
  );

  /** What the background and widget menus' choices do. */
  const handleWidgetAction = useCallback(
    async (actionId: string, item?: Item) => {
      switch (actionId) {
        case "enter-edit-mode":
          setIsEditMode(true);
          return;
        case "exit-edit-mode":
          setIsEditMode(false);
          return;
        case "add-item":
          openNewItem(contextMenuCell.current);
          return;
      }
      await widgetActions.handleWidgetAction(actionId, item, {
        ...platform,
        getItems: () => viewBoard(getBoard()).items,
        pushHistory,
        updateAllItems,
        clipboardItem,
        setClipboardItem,
        activeTabId: getBoard().activeTabId,
        contextMenuCell: contextMenuCell.current,
        openItemEditor: openEditItem,
        deleteItem: handleDeleteItem,
        executeItem: (widget) => executeItem(widget),
        playAudio,
        colorAction,
        pasteClipboard: handlePasteClipboard,
      });
    },
    [
      openNewItem,
      platform,
      getBoard,
      pushHistory,
      updateAllItems,
      clipboardItem,
      openEditItem,
      handleDeleteItem,
      executeItem,
      playAudio,
      colorAction,
      handlePasteClipboard,
    ],
  );

  const openContextMenu = useCallback(
    (event: BoardPointerEvent, widget?: Item | null) => {
      // With Control held the web view's own menu opens.
      if (event.ctrlKey) return;
      event.preventDefault();
      // A widget's menu has no cell; the background's is the cell clicked.
      contextMenuCell.current = widget
        ? null
        : gridCellFromPoint(
            event.clientX,
            event.clientY,
            findGridArea(),
            normalizeGridConfig(board.activeTab?.gridConfig),
          );
      showWidgetContextMenu({
        widget,
        profiles: board.profiles,
        activeProfileId: board.activeProfileId,
        onSwitchProfile: handleSwitchProfile,
        onOpenSettings: () => setActiveTabId(SETTINGS_TAB_ID),
        onAction: handleWidgetAction,
        clipboardItem,
        isEditMode,
      }).catch((error: unknown) => console.error("Failed to show context menu:", error));
    },
    [
      board.profiles,
      board.activeProfileId,
      board.activeTab,
      handleSwitchProfile,
      setActiveTabId,
      handleWidgetAction,
      clipboardItem,
      isEditMode,
    ],
  );

  const onHoverWidget = useCallback((widgetId: string | null) => {
    hoveredWidgetIdRef.current = widgetId;
  }, []);

  useWindowEvents({
    settings,
    setFullscreenImage,
    setPastHistory,
    setFutureHistory,
    setIsEditMode,
    setShowUpdateDialog: updateNotice.setShowUpdateDialog,
    showHud,
  });
  useShortcutActivated(board.tabs, setActiveTabId);
  useWindowReset(replaceSettings, setIsAlwaysOnTop);
  // Every dialog of the page, open or not; the in-app shortcuts wait while any
  // is open, so a key such as Escape reaches only the dialog on top. The
  // full-screen image is no dialog: the close key closes it, and switching
  // tabs goes on while it is shown.
  const dialogSlots = [
    ...editors.dialogSlots,
    ...colorTools.dialogSlots,
    ...importTools.dialogSlots,
    ...maintenance.dialogSlots,
    ...updateNotice.dialogSlots,
  ];

  useInAppShortcuts({
    settings,
    isEditMode,
    setIsEditMode,
    activeTabId: board.activeTabId,
    setActiveTabId,
    tabs: board.tabs,
    profiles: board.profiles,
    dialogSlots,
    fullscreenImage,
    setFullscreenImage,
    hoveredWidgetIdRef,
    handleUndo,
    handleRedo,
    handleDeleteItem,
    handlePasteClipboard: () => handlePasteClipboard(),
    handleSwitchProfile,
    handleToggleAlwaysOnTop,
    showHud,
  });

  const withAudioPreview = (page: ReactNode) => (
    <AudioPreviewProvider showHud={showHud} value={audio}>
      {page}
    </AudioPreviewProvider>
  );

  if (isLoading) {
    if (loadError !== null) {
      return (
        <div className="loading load-error" role="alert" data-testid="load-error">
          <div className="load-error-title">The stored data could not be read.</div>
          <div>{loadError}</div>
        </div>
      );
    }
    return (
      <div className="loading" data-testid="loading">
        Loading...
      </div>
    );
  }

  const { activeProfileId, activeTabId } = board;
  return withAudioPreview(
    <div
      className={classNames(
        "app-container",
        isEditMode && "edit-mode",
        settings.grayscaleAppIcons === true && "grayscale-app-icons",
      )}
      style={appContainerStyle(settings)}
    >
      <TitleBar isAlwaysOnTop={isAlwaysOnTop} onToggleAlwaysOnTop={handleToggleAlwaysOnTop} />
      <div className="app-main-layout">
        <ErrorBoundary label="The sidebar" resetKey={activeTabId}>
          <Sidebar
            tabs={board.tabs}
            profiles={board.profiles}
            activeProfileId={activeProfileId}
            activeTabId={activeTabId}
            setActiveTabId={setActiveTabId}
            isEditMode={isEditMode}
            setIsEditMode={setIsEditMode}
            onAddTab={editors.openNewTab}
            onEditTab={editors.openEditTab}
            onDuplicateTabToProfile={board.duplicateTabToProfile}
            onReorderTabs={board.reorderTabs}
            isAlwaysOnTop={isAlwaysOnTop}
            onToggleAlwaysOnTop={handleToggleAlwaysOnTop}
          />
        </ErrorBoundary>
        <ErrorBoundary label="This page" resetKey={`${activeProfileId}/${activeTabId}`}>
          <MainContent
            activeTabId={activeTabId}
            activeTab={board.activeTab}
            isEditMode={isEditMode}
            currentTabItems={board.currentTabItems}
            settings={settings}
            profiles={board.profiles}
            activeProfileId={activeProfileId}
            onSwitchProfile={handleSwitchProfile}
            onAddProfile={board.handleAddProfile}
            onRenameProfile={board.handleRenameProfile}
            onDeleteProfile={board.handleDeleteProfile}
            onUpdateSettings={handleUpdateSettings}
            onLayoutChange={handleLayoutChange}
            onItemAction={executeItem}
            onAddItem={() => openNewItem()}
            onUpdateItem={editors.saveItem}
            onContextMenu={openContextMenu}
            onUndo={handleUndo}
            onRedo={handleRedo}
            canUndo={pastHistory.length > 0}
            canRedo={futureHistory.length > 0}
            onHoverWidget={onHoverWidget}
            isWindowDragging={importTools.isWindowDragging}
            isDraggingOut={isDraggingOut}
            dragBanner={importTools.dragBanner}
          />
        </ErrorBoundary>
      </div>
      {editors.dialogs}
      {colorTools.dialogs}
      {importTools.dialogs}
      {fullscreen.view}
      {maintenance.dialogs}
      {updateNotice.dialogs}
      <AudioPreviewPlayer onContextMenu={openContextMenu} />
      <SaveFailureNotice
        status={saveStatus}
        language={settings.language}
        onRetry={saves.retryNow}
      />
      <PageReloadNotice language={settings.language} />
      <UnsavedCopiesNotice language={settings.language} />
      <FloatingHud hud={hud} abovePlayer={audio.isPlayerVisible} />
    </div>,
  );
}
