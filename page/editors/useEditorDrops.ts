// Drops on the item editor: files (their paths come from the host's drop
// event), and links, pictures or text dragged from other programs (read
// from the page's own drop event). Both fill the form.
import { useCallback, useEffect, useRef, useState, type DragEvent } from "react";
import type { ItemType } from "../data/profiles";
import { invoke } from "../shell/bridge";
import { confirm } from "../shell/dialog";
import { listen } from "../shell/event";
import type { ItemEditorState } from "./itemRecord";
import { isFileDrop } from "../shared/fileDrop";
import {
  droppedTexts,
  isImageLink,
  linkFromDrop,
  nameOfPath,
  typeForDroppedPath,
} from "./targetRules";

/** The host's event for files dropped on the window. */
export const DRAG_DROP_EVENT = "drag-drop";

interface DropPayload {
  paths?: unknown;
}

export interface EditorDropsInput {
  /** The form as it is now (read by steps that finish later). */
  latest: { current: ItemEditorState };
  update: (change: (state: ItemEditorState) => ItemEditorState) => void;
  t: (key: string) => string;
}

const AUTO_FILL_PROMPT = 'Replace the title with "{name}"?';

/** Takes the host's text for a key, or `fallback` when the tables have none. */
const lookup = (t: (key: string) => string, key: string, fallback: string) => {
  const text = t(key);
  return text && text !== key ? text : fallback;
};

export function useEditorDrops({ latest, update, t }: EditorDropsInput) {
  const [dragging, setDragging] = useState(false);
  const dragCounter = useRef(0);
  const busy = useRef(false);
  const tRef = useRef(t);
  useEffect(() => {
    tRef.current = t;
  });

  /** One dropped file or folder: it becomes the target, its kind the type. */
  const handleDroppedPath = useCallback(
    async (path: string) => {
      if (busy.current) return;
      busy.current = true;
      try {
        update((s) => ({ ...s, targetPath: path }));
        let directory = false;
        try {
          directory = (await invoke<boolean>("is_directory", { path })) === true;
        } catch (error) {
          console.error("is_directory error", error);
        }
        const type: ItemType = typeForDroppedPath(path, directory, latest.current.type);
        update((s) =>
          type === "audio"
            ? { ...s, type, clickAction: "open", iconPreset: "Music" }
            : { ...s, type },
        );
        const name = nameOfPath(path);
        const title = latest.current.title;
        if (title === "") {
          update((s) => ({ ...s, title: name }));
        } else if (title !== name) {
          const tr = tRef.current;
          const question = lookup(tr, "item_editor.auto_fill_title_prompt", AUTO_FILL_PROMPT);
          const replace = await confirm(question.replace("{name}", name), {
            title: lookup(tr, "item_editor.auto_fill_title", "Auto-fill Title"),
            kind: "info",
          });
          if (replace) update((s) => ({ ...s, title: name }));
        }
      } catch (error) {
        console.error("Error handling dropped file path in ItemEditorDialog:", error);
      } finally {
        busy.current = false;
      }
    },
    [latest, update],
  );

  // Files dropped anywhere on the window reach the editor while it is open.
  useEffect(() => {
    let unlisten: (() => void) | null = null;
    let gone = false;
    listen<DropPayload>(DRAG_DROP_EVENT, ({ payload }) => {
      dragCounter.current = 0;
      setDragging(false);
      const paths = Array.isArray(payload?.paths) ? payload.paths : [];
      const first: unknown = paths[0];
      if (typeof first === "string" && first !== "") void handleDroppedPath(first);
    }).then(
      (off) => {
        if (gone) off();
        else unlisten = off;
      },
      (error: unknown) =>
        console.error("Failed to setup drag-drop listener in ItemEditorDialog:", error),
    );
    return () => {
      gone = true;
      unlisten?.();
    };
  }, [handleDroppedPath]);

  const onDragEnter = useCallback((event: DragEvent<HTMLDivElement>) => {
    event.preventDefault();
    dragCounter.current += 1;
    setDragging(true);
  }, []);

  const onDragOver = useCallback((event: DragEvent<HTMLDivElement>) => {
    event.preventDefault();
    if (event.dataTransfer) event.dataTransfer.dropEffect = "copy";
  }, []);

  const onDragLeave = useCallback((event: DragEvent<HTMLDivElement>) => {
    event.preventDefault();
    dragCounter.current -= 1;
    if (dragCounter.current <= 0) {
      dragCounter.current = 0;
      setDragging(false);
    }
  }, []);

  /** A drop of a link, picture or text; files go on to the window and the host. */
  const onDrop = useCallback(
    (event: DragEvent<HTMLDivElement>) => {
      dragCounter.current = 0;
      setDragging(false);
      const transfer = event.dataTransfer;
      if (!transfer) return;
      if (isFileDrop(transfer, "only-file-uris")) {
        event.preventDefault();
        return;
      }
      event.preventDefault();
      event.stopPropagation();
      const dropped = linkFromDrop(droppedTexts(transfer), (html) =>
        new DOMParser().parseFromString(html, "text/html"),
      );
      const { link, linkText, plain } = dropped;
      if (link !== null) {
        update((s) => ({
          ...s,
          targetPath: link,
          type: isImageLink(link) ? "image" : "url",
          title: linkText && s.title === "" ? linkText : s.title,
        }));
        return;
      }
      if (plain !== "") {
        update((s) => (s.type === "text" ? { ...s, textContent: plain } : s));
      }
    },
    [update],
  );

  return { dragging, onDragEnter, onDragOver, onDragLeave, onDrop };
}
