// The board's import: pastes from the clipboard, drops on the window, and the
// dialogs that turn them into widgets (batch import, image paste, text paste)
// or ask about a pasted picture's file when its widget is deleted.
import { lazy, Suspense, useCallback, useEffect, useRef, useState, type ReactNode } from "react";
import { normalizeGridConfig, type GridCell } from "../board/grid";
import { findGridArea, gridCellFromPoint } from "../board/gridCell";
import { SETTINGS_TAB_ID, type Item, type Profile, type Tab } from "../data/profiles";
import { invoke } from "../shell/bridge";
import type { FeatureDialogs } from "../shared/featureDialogs";
import { listenWhileMounted } from "../shared/listenWhileMounted";
import { DragBanner } from "./DragBanner";
import { isFileDrop } from "../shared/fileDrop";
import { extractDroppedText } from "./dropData";
import { errorMessage } from "../shared/errorMessage";
import {
  addedBatchToast,
  addedTextToast,
  batchRefusal,
  dropStartCell,
  isFileSharedElsewhere,
  isImportBlocked,
  NO_PASTE_IN_GUIDE,
  NOTHING_TO_PASTE,
  pasteProgressText,
  PICTURE_GONE,
  routeClipboard,
  type ClipboardInfo,
  type PasteProgress,
} from "./importRules";
import type { PastedFileFailure } from "./DeletePastedAssetDialog";
import type { PastedFiles } from "./pastedFiles";
import "./dragBanner.css";

const BatchImportDialog = lazy(() => import("./BatchImportDialog"));
const ImagePasteDialog = lazy(() => import("./ImagePasteDialog"));
const TextPasteDialog = lazy(() => import("./TextPasteDialog"));
const DeletePastedAssetDialog = lazy(() => import("./DeletePastedAssetDialog"));

export interface BatchImportSlot {
  isOpen: true;
  paths: string[];
  initialGridPos: GridCell;
}
export interface ImagePasteSlot {
  isOpen: true;
  imagePath: string;
  initialGridPos: GridCell;
}
export interface TextPasteSlot {
  isOpen: true;
  text: string;
  initialTitle?: string;
  dialogTitle?: string;
  initialGridPos: GridCell;
}
export interface DeletePastedAssetSlot {
  isOpen: true;
  item: Item;
}

/**
 * The question about a pasted picture's file, asked before its widget goes.
 * It is held apart from the rest of the import because the board's widget
 * deletion, which the editors use, opens it.
 */
export interface PastedPictureQuestion {
  slot: DeletePastedAssetSlot | null;
  ask(item: Item): void;
  close(): void;
}

export function usePastedPictureQuestion(): PastedPictureQuestion {
  const [slot, setSlot] = useState<DeletePastedAssetSlot | null>(null);
  const ask = useCallback((item: Item) => setSlot({ isOpen: true, item }), []);
  const close = useCallback(() => setSlot(null), []);
  return { slot, ask, close };
}

/** What the import needs of the root component. */
export interface ImportContext {
  language?: string | null;
  activeTabId: string;
  activeTab: Tab | undefined;
  /** The user profiles. */
  profiles: readonly Profile[];
  commonTabs: readonly Tab[];
  /** The widgets shown now: the common ones and the active profile's. */
  getItems(): Item[];
  /** Every stored widget: the common ones and those of every profile. */
  getStoredItems(): { commonItems: readonly Item[]; profiles: readonly Profile[] };
  pushHistory(snapshot: Item[]): void;
  updateAllItems(items: Item[]): void;
  setIsEditMode(on: boolean): void;
  showHud(message: string, icon?: string): void;
  /** The item editor, tab editor and tab-delete slots: imports wait while one is open. */
  editorSlots: readonly unknown[];
  /** Closes the item editor (a pasted picture may be deleted from it). */
  closeItemEditor(): void;
  pastedPictureQuestion: PastedPictureQuestion;
  /** The picture files this run's pastes made, removed once no widget can show them again. */
  pastedFiles: PastedFiles;
  /** The cell of the last right-click on the board's background. */
  contextMenuCell: { readonly current: GridCell | null };
  /** A widget of this window is being dragged out. */
  isDraggingOut: boolean;
  /** The guide is shown: it is never stored, so nothing is imported into it. */
  isGuideShown(): boolean;
}

export interface ImportTools extends FeatureDialogs {
  /** Imports what the clipboard holds, from `cell` or the cell last under the mouse. */
  handlePasteClipboard(cell?: GridCell | null): void;
  isWindowDragging: boolean;
  /** The banner shown over the board while something is dragged over it. */
  dragBanner: ReactNode;
}

interface DropPayload {
  paths?: unknown;
  position?: { x?: unknown; y?: unknown } | null;
}

const TOP_LEFT: GridCell = { x: 0, y: 0 };
/** How often the progress notice of a long paste is shown again (a notice lasts longer). */
const PROGRESS_REPEAT_MS = 1000;

export function useImport(ctx: ImportContext): ImportTools {
  const [batchImportDialog, setBatchImportDialog] = useState<BatchImportSlot | null>(null);
  const [imagePasteDialog, setImagePasteDialog] = useState<ImagePasteSlot | null>(null);
  const [textPasteDialog, setTextPasteDialog] = useState<TextPasteSlot | null>(null);
  const { slot: deletePastedAssetDialog, close: closePastedPictureQuestion } =
    ctx.pastedPictureQuestion;
  const [isWindowDragging, setIsWindowDragging] = useState(false);
  const dragEnterCount = useRef(0);
  const lastMouseCell = useRef<GridCell | null>(null);
  const pasting = useRef(false);
  /** The notice of the paste under way, once the host reported its progress. */
  const pasteProgress = useRef<string | null>(null);
  const deleting = useRef(false);

  const gridConfig = normalizeGridConfig(ctx.activeTab?.gridConfig);
  const importSlots = [
    batchImportDialog,
    imagePasteDialog,
    textPasteDialog,
    deletePastedAssetDialog,
  ];
  const blocked = isImportBlocked(ctx.activeTabId, [...ctx.editorSlots, ...importSlots]);
  // Drops of files wait only for the editors and an open batch import.
  const filesBlocked = isImportBlocked(ctx.activeTabId, [...ctx.editorSlots, batchImportDialog]);

  // The window's listeners read the latest state through this.
  const latest = useRef({ ctx, gridConfig, blocked, filesBlocked, imagePasteDialog });
  useEffect(() => {
    latest.current = { ctx, gridConfig, blocked, filesBlocked, imagePasteDialog };
  });

  const cellUnder = useCallback(
    (x: number, y: number) => gridCellFromPoint(x, y, findGridArea(), latest.current.gridConfig),
    [],
  );

  // The cell under the mouse, where a paste from the keyboard starts.
  useEffect(() => {
    const onMove = (event: MouseEvent) => {
      lastMouseCell.current = cellUnder(event.clientX, event.clientY);
    };
    window.addEventListener("mousemove", onMove);
    return () => window.removeEventListener("mousemove", onMove);
  }, [cellUnder]);

  /** Opens the batch import, unless the list is more than a board can take. */
  const openBatchImport = useCallback((paths: string[], initialGridPos: GridCell) => {
    const refusal = batchRefusal(paths.length);
    if (refusal) {
      latest.current.ctx.showHud(refusal, "AlertTriangle");
      return;
    }
    setBatchImportDialog({ isOpen: true, paths, initialGridPos });
  }, []);

  /**
   * Opens the image dialog. A picture saved while one is open, or once the
   * guide is shown, is deleted again (the guide saying why).
   */
  const openImagePaste = useCallback((imagePath: string, initialGridPos: GridCell) => {
    const inGuide = latest.current.ctx.isGuideShown();
    if (latest.current.imagePasteDialog || inGuide) {
      invoke("delete_file_permanently", { path: imagePath }).catch((error: unknown) =>
        console.warn("Failed to cleanup canceled image file:", error),
      );
      if (inGuide) latest.current.ctx.showHud(NO_PASTE_IN_GUIDE, "AlertTriangle");
      return;
    }
    setImagePasteDialog({ isOpen: true, imagePath, initialGridPos });
  }, []);

  const handlePasteClipboard = useCallback(
    (cell?: GridCell | null) => {
      // One paste at a time: a second one could save a picture for nothing.
      if (latest.current.blocked || pasting.current) return;
      const { ctx: current } = latest.current;
      if (current.isGuideShown()) {
        current.showHud(NO_PASTE_IN_GUIDE, "AlertTriangle");
        return;
      }
      pasting.current = true;
      const start = cell ?? lastMouseCell.current ?? TOP_LEFT;
      // The progress notice stays while the paste lasts, also where the host
      // has nothing new to report (while it encodes a large picture).
      const keepShown = setInterval(() => {
        if (pasteProgress.current) latest.current.ctx.showHud(pasteProgress.current, "Image");
      }, PROGRESS_REPEAT_MS);
      void (async () => {
        try {
          const route = routeClipboard(await invoke<ClipboardInfo>("inspect_clipboard"));
          if (route.kind === "files") {
            openBatchImport(route.paths, start);
          } else if (route.kind === "image") {
            const path = await invoke<string | null>("save_clipboard_image");
            if (typeof path === "string" && path !== "") openImagePaste(path, start);
            else latest.current.ctx.showHud(PICTURE_GONE, "AlertTriangle");
          } else if (route.kind === "text") {
            setTextPasteDialog({ isOpen: true, text: route.text, initialGridPos: start });
          } else {
            latest.current.ctx.showHud(NOTHING_TO_PASTE, "AlertTriangle");
          }
        } catch (error) {
          // The host says why (a picture or text too large to take, say).
          console.error("Failed to paste from clipboard:", error);
          latest.current.ctx.showHud(errorMessage(error), "AlertTriangle");
        } finally {
          clearInterval(keepShown);
          pasteProgress.current = null;
          pasting.current = false;
        }
      })();
    },
    [openBatchImport, openImagePaste],
  );

  // Drags over the window: the frame and banner, and drops of links and text.
  useEffect(() => {
    const feedback = (event: DragEvent) => {
      event.preventDefault();
      event.stopPropagation();
      if (event.dataTransfer) event.dataTransfer.dropEffect = "copy";
    };
    const onEnter = (event: DragEvent) => {
      feedback(event);
      if (latest.current.blocked) return;
      dragEnterCount.current += 1;
      setIsWindowDragging(true);
    };
    const onOver = (event: DragEvent) => {
      feedback(event);
      setIsWindowDragging(!latest.current.blocked);
    };
    const onLeave = (event: DragEvent) => {
      feedback(event);
      dragEnterCount.current -= 1;
      if (dragEnterCount.current <= 0) {
        dragEnterCount.current = 0;
        setIsWindowDragging(false);
      }
    };
    const onDrop = (event: DragEvent) => {
      dragEnterCount.current = 0;
      setIsWindowDragging(false);
      const transfer = event.dataTransfer;
      if (!transfer) return;
      const types = [...transfer.types];
      const read = (type: string) => transfer.getData(type);
      if (isFileDrop(transfer, "any-file-uri")) {
        // The host reports the files with their paths (the drag-drop event).
        event.preventDefault();
        event.stopPropagation();
        console.log("[LMX DragDrop] OS Native Files detected:", transfer.files.length);
        return;
      }
      if (latest.current.blocked) return;
      const dropped = extractDroppedText(read);
      console.log("[LMX DragDrop] Dropped summary:", {
        types,
        filesCount: transfer.files.length,
        extractedUrl: dropped.link,
        extractedTitle: dropped.linkTitle,
        plainText: dropped.plainText.slice(0, 50),
        resolvedText: dropped.text.slice(0, 50),
      });
      if (!dropped.text) return;
      event.preventDefault();
      event.stopPropagation();
      setTextPasteDialog({
        isOpen: true,
        text: dropped.text,
        initialTitle: dropped.title,
        dialogTitle: "Import Dropped Text",
        initialGridPos: cellUnder(event.clientX, event.clientY),
      });
    };
    window.addEventListener("dragenter", onEnter);
    window.addEventListener("dragover", onOver);
    window.addEventListener("dragleave", onLeave);
    window.addEventListener("drop", onDrop);
    return () => {
      window.removeEventListener("dragenter", onEnter);
      window.removeEventListener("dragover", onOver);
      window.removeEventListener("dragleave", onLeave);
      window.removeEventListener("drop", onDrop);
    };
  }, [cellUnder]);

  // Files dropped on the window, as the host reports them, and how far a
  // long picture paste has come.
  useEffect(
    () =>
      listenWhileMounted([
        [
          "clipboard-paste-progress",
          (payload) => {
            if (!pasting.current) return;
            pasteProgress.current = pasteProgressText(payload as PasteProgress);
            latest.current.ctx.showHud(pasteProgress.current, "Image");
          },
        ],
        [
          "drag-drop",
          (payload) => {
            const { ctx: current, filesBlocked: waiting, gridConfig: config } = latest.current;
            if (waiting) return;
            const drop = (payload ?? {}) as DropPayload;
            const paths = Array.isArray(drop.paths)
              ? drop.paths.filter((p): p is string => typeof p === "string")
              : [];
            if (paths.length === 0) return;
            if (current.isGuideShown()) {
              dragEnterCount.current = 0;
              setIsWindowDragging(false);
              current.showHud(NO_PASTE_IN_GUIDE, "AlertTriangle");
              return;
            }
            const grid = document.querySelector(".main-content .layout");
            const { x, y } = drop.position ?? {};
            const start =
              grid && typeof x === "number" && typeof y === "number"
                ? dropStartCell(
                    { x, y },
                    window.devicePixelRatio,
                    grid.getBoundingClientRect(),
                    config,
                  )
                : (current.contextMenuCell.current ?? TOP_LEFT);
            dragEnterCount.current = 0;
            setIsWindowDragging(false);
            openBatchImport(paths, start);
          },
        ],
      ]),
    [openBatchImport],
  );

  const addItems = useCallback((added: Item[]) => {
    const { ctx: current } = latest.current;
    const items = current.getItems();
    current.pushHistory(items);
    current.updateAllItems([...items, ...added]);
    current.setIsEditMode(true);
  }, []);

  const addBatchItems = (added: Item[]) => {
    addItems(added);
    setBatchImportDialog(null);
    ctx.showHud(addedBatchToast(added.length), "Plus");
  };
  const addPastedImageItem = (item: Item) => {
    addItems([item]);
    if (item.targetPath) ctx.pastedFiles.track(item.targetPath);
    setImagePasteDialog(null);
    ctx.showHud("Added image widget", "Image");
  };
  const addPastedTextItem = (item: Item) => {
    addItems([item]);
    setTextPasteDialog(null);
    ctx.showHud(...addedTextToast(item.type));
  };

  const fileInUse = (item: Item) => {
    const { commonItems, profiles } = ctx.getStoredItems();
    return isFileSharedElsewhere(item, commonItems, profiles);
  };

  // The widget goes only once its file went where the user chose; a file
  // the trash could not take is kept until the user chooses again. The
  // failure belongs to the question it came up in.
  const [pastedFileFailure, setPastedFileFailure] = useState<{
    question: DeletePastedAssetSlot;
    failure: PastedFileFailure;
  } | null>(null);
  const closePastedFileQuestion = () => {
    setPastedFileFailure(null);
    closePastedPictureQuestion();
  };
  const removePastedWidget = (item: Item) => {
    const items = ctx.getItems();
    ctx.pushHistory(items);
    ctx.updateAllItems(items.filter((i) => i.id !== item.id));
    closePastedFileQuestion();
    ctx.closeItemEditor();
    ctx.showHud("Deleted widget", "Trash");
  };
  const actOnPastedFile = async (act: (item: Item) => Promise<PastedFileFailure | null>) => {
    const slot = deletePastedAssetDialog;
    if (!slot || deleting.current) return;
    deleting.current = true;
    try {
      const failure = await act(slot.item);
      if (failure) {
        setPastedFileFailure({ question: slot, failure });
        return;
      }
      // Kept on purpose, in the trash or deleted: the file is the user's
      // choice now, whatever undo brings back.
      if (slot.item.targetPath) ctx.pastedFiles.release(slot.item.targetPath);
      removePastedWidget(slot.item);
    } finally {
      deleting.current = false;
    }
  };

  const confirmDeletePastedAsset = (moveToTrash: boolean) =>
    actOnPastedFile(async (item) => {
      if (!moveToTrash || !item.targetPath) return null;
      if (fileInUse(item)) {
        // Another widget still shows the picture: the file stays.
        console.warn("Kept the picture file that another widget uses:", item.targetPath);
        return null;
      }
      try {
        await invoke("trash_file", { path: item.targetPath });
        return null;
      } catch (error) {
        return { step: "trash", message: errorMessage(error) };
      }
    });

  const deletePastedFileForGood = () =>
    actOnPastedFile(async (item) => {
      if (!item.targetPath) return null;
      try {
        await invoke("delete_file_permanently", { path: item.targetPath });
        return null;
      } catch (error) {
        return { step: "delete", message: errorMessage(error) };
      }
    });

  const placement = {
    tabId: ctx.activeTabId,
    tabCols: gridConfig.cols,
    defaultWidgetWidth: gridConfig.defaultWidgetWidth,
    defaultWidgetHeight: gridConfig.defaultWidgetHeight,
  };

  const dialogs = (
    <>
      {batchImportDialog ? (
        <Suspense fallback={null}>
          <BatchImportDialog
            paths={batchImportDialog.paths}
            initialGridPos={batchImportDialog.initialGridPos}
            onSave={addBatchItems}
            onCancel={() => setBatchImportDialog(null)}
            language={ctx.language}
            {...placement}
          />
        </Suspense>
      ) : null}
      {imagePasteDialog ? (
        <Suspense fallback={null}>
          <ImagePasteDialog
            key={imagePasteDialog.imagePath}
            imagePath={imagePasteDialog.imagePath}
            initialGridPos={imagePasteDialog.initialGridPos}
            onSave={addPastedImageItem}
            onCancel={() => setImagePasteDialog(null)}
            {...placement}
          />
        </Suspense>
      ) : null}
      {textPasteDialog ? (
        <Suspense fallback={null}>
          <TextPasteDialog
            initialText={textPasteDialog.text}
            initialTitle={textPasteDialog.initialTitle}
            dialogTitle={textPasteDialog.dialogTitle}
            initialGridPos={textPasteDialog.initialGridPos}
            profiles={ctx.profiles}
            commonTabs={ctx.commonTabs}
            onSave={addPastedTextItem}
            onCancel={() => setTextPasteDialog(null)}
            {...placement}
          />
        </Suspense>
      ) : null}
      {deletePastedAssetDialog ? (
        <Suspense fallback={null}>
          <DeletePastedAssetDialog
            item={deletePastedAssetDialog.item}
            fileInUse={fileInUse(deletePastedAssetDialog.item)}
            onConfirmDelete={(moveToTrash) => void confirmDeletePastedAsset(moveToTrash)}
            failure={
              pastedFileFailure?.question === deletePastedAssetDialog
                ? pastedFileFailure.failure
                : null
            }
            onDeleteForGood={() => void deletePastedFileForGood()}
            onCancel={closePastedFileQuestion}
            language={ctx.language}
          />
        </Suspense>
      ) : null}
    </>
  );

  const showBanner = isWindowDragging && ctx.activeTabId !== SETTINGS_TAB_ID;
  return {
    handlePasteClipboard,
    isWindowDragging,
    dragBanner: showBanner ? <DragBanner duplicateMode={ctx.isDraggingOut} /> : null,
    dialogs,
    dialogSlots: importSlots,
  };
}
