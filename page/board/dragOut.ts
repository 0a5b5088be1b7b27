// Dragging widgets out of the window. Widgets that stand for a local file or
// folder start a real file drag of the system (the host hides the window
// once the pointer leaves it and the page brings it back when the drag has
// ended); the other widgets are dragged as page data carrying their text.
// One page-wide flag, set while a drag-out runs, drives the main content's
// banner.
import type { Item } from "../data/profiles";
import { invoke } from "../shell/bridge";
import { startDrag } from "../shell/drag";
import { getCurrentWindow } from "../shell/window";

export interface DragDescriptor {
  type: "text" | "url" | "image" | "audio" | "folder" | "file";
  /** Shown in the drag image. */
  label: string;
  /** Short kind text shown before the label. */
  badge: string;
  /** What a page-data drag carries. */
  textContent?: string;
  /** What a file drag carries. */
  filePath?: string;
  isNativeFile: boolean;
}

/** How far (straight-line pixels) the pointer travels before a file drag starts. */
export const NATIVE_DRAG_THRESHOLD_PX = 15;
/** Where the pointer sits on the drag image, from its top-left corner. */
export const GHOST_POINTER_OFFSET_PX = 20;
/** How long after a page-data drag a click still counts as part of it. */
export const CLICK_SUPPRESS_AFTER_DRAG_MS = 200;

export type DragOutListener = (active: boolean) => void;

/** A flag with listeners, told of every change. */
export function createDragOutFlag() {
  let active = false;
  const listeners = new Set<DragOutListener>();
  return {
    set(value: boolean): void {
      if (value === active) return;
      active = value;
      for (const listener of [...listeners]) listener(value);
    },
    /** Calls `listener` at once with the current value and on every change. */
    subscribe(listener: DragOutListener): () => void {
      listeners.add(listener);
      listener(active);
      return () => void listeners.delete(listener);
    },
  };
}

const dragOutFlag = createDragOutFlag();
export const setDragOutActive = dragOutFlag.set;
export const subscribeDragOut = dragOutFlag.subscribe;

const nonEmpty = (text: string | null | undefined): string | undefined =>
  text === null || text === undefined || text === "" ? undefined : text;

/** A target path that names a local file: not a web address, not a data URL. */
export function isLocalTarget(path: string | null | undefined): path is string {
  return !!path && !/^https?:\/\//i.test(path) && !path.startsWith("data:");
}

const fileKinds: Partial<Record<Item["type"], [DragDescriptor["type"], string, string]>> = {
  image: ["image", "Image", "Image"],
  audio: ["audio", "Audio", "Audio"],
  folder: ["folder", "Folder", "Folder"],
};

/** What a widget's drag carries. */
export function dragDescriptor(item: Item): DragDescriptor {
  const title = nonEmpty(item.title);
  const path = item.targetPath;
  const asText = (label: string, textContent: string): DragDescriptor => ({
    type: "text",
    label: title ?? label,
    badge: "Text (Not a file)",
    textContent,
    isNativeFile: false,
  });
  if (item.type === "text") {
    return asText("Text Snippet", nonEmpty(item.textContent) ?? title ?? "");
  }
  if (item.type === "color") return asText("Color", nonEmpty(item.colorValue) ?? title ?? "");
  if (item.type === "url" && !isLocalTarget(path)) {
    return {
      type: "url",
      label: title ?? "Web Link",
      badge: "URL (Not a file)",
      textContent: path ?? "",
      isNativeFile: false,
    };
  }
  if (isLocalTarget(path)) {
    const [type, label, badge] = fileKinds[item.type] ?? ["file", "File", "File"];
    return { type, label: title ?? label, badge, filePath: path, isNativeFile: true };
  }
  return asText("Snippet", title ?? "");
}

/** True once the pointer has travelled far enough from the press to start a file drag. */
export function passedDragThreshold(dx: number, dy: number): boolean {
  return Math.hypot(dx, dy) >= NATIVE_DRAG_THRESHOLD_PX;
}

/** An element with its text and inline style. */
function styledElement(
  tag: "div" | "span",
  style: Partial<CSSStyleDeclaration>,
  text = "",
): HTMLElement {
  const element = document.createElement(tag);
  element.textContent = text;
  Object.assign(element.style, style);
  return element;
}

// The badge's colours: the accent for a file, yellow for page data.
const FILE_BADGE_COLORS = {
  color: "var(--accent-text, #60a5fa)",
  background: "var(--accent-subtle, rgba(59, 130, 246, 0.2))",
  border: "1px solid var(--accent-color, #3b82f6)",
};
const DATA_BADGE_COLORS = {
  color: "#facc15",
  background: "rgba(250, 204, 21, 0.2)",
  border: "1px solid rgba(250, 204, 21, 0.4)",
};

/**
 * The drag image: a small card far off screen with the descriptor's badge
 * and label, added to the document. The caller removes it once the drag
 * has taken its picture.
 */
export function createDragGhost(descriptor: DragDescriptor): HTMLElement {
  const ghost = styledElement("div", {
    position: "fixed",
    top: "-9999px",
    left: "-9999px",
    zIndex: "99999",
    display: "flex",
    alignItems: "center",
    gap: "8px",
    padding: "8px 12px",
    background: "var(--bg-surface, rgba(40, 40, 40, 0.95))",
    border: "1px solid var(--border-color)",
    borderRadius: "8px",
    boxShadow: "0 6px 16px rgba(0, 0, 0, 0.5)",
    pointerEvents: "none",
    maxWidth: "260px",
    color: "var(--text-primary, #fff)",
    fontSize: "12px",
    fontFamily: "inherit",
  });
  ghost.className = "drag-out-ghost";
  const badge = styledElement(
    "span",
    {
      fontSize: "10px",
      fontWeight: "600",
      padding: "2px 6px",
      borderRadius: "4px",
      letterSpacing: "0.5px",
      whiteSpace: "nowrap",
      ...(descriptor.isNativeFile ? FILE_BADGE_COLORS : DATA_BADGE_COLORS),
    },
    descriptor.badge,
  );
  const label = styledElement(
    "span",
    { fontWeight: "500", whiteSpace: "nowrap", overflow: "hidden", textOverflow: "ellipsis" },
    descriptor.label,
  );
  ghost.append(badge, label);
  document.body.appendChild(ghost);
  return ghost;
}

/**
 * Drags the file at `path` out of the window with the system's drag. The
 * host hides the window while the pointer is outside it; the window comes
 * back (shown and focused) when the drag has ended. Resolves true when the
 * drag ran, false when it could not be started.
 */
export async function startNativeDragOut(path: string, image?: string): Promise<boolean> {
  setDragOutActive(true);
  try {
    try {
      await invoke("start_drag_out_monitor");
    } catch (error) {
      console.warn("Failed to start the drag-out monitor:", error);
    }
    let outcome: unknown;
    try {
      outcome = await startDrag({ item: [path], image: image ?? "" });
    } catch (error) {
      console.error("Failed to start the native drag:", error);
      try {
        await invoke("restore_drag_out_window");
      } catch {
        await getCurrentWindow()
          .show()
          .catch(() => undefined);
      }
      return false;
    }
    console.info("Native drag ended:", outcome);
    try {
      await invoke("restore_drag_out_window");
    } catch (error) {
      console.warn("Failed to restore the window after the drag:", error);
      const window = getCurrentWindow();
      await window.show().catch(() => undefined);
      await window.setFocus().catch(() => undefined);
    }
    return true;
  } finally {
    setDragOutActive(false);
  }
}
