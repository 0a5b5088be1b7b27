// A text snippet: its title and text, editable in place after the page event
// "edit-inline-<id>" (sent by the widget's click and menu actions).
import { useEffect, useRef, useState, type SyntheticEvent } from "react";
import type { Item } from "../../data/profiles";
import { resolveTitleFontSize } from "../cardMetrics";
import { useGridConfig } from "../gridContext";
import { hasVisibleText } from "../../shared/text";

export interface TextWidgetProps {
  item: Item;
  isEditMode: boolean;
  onUpdateItem?: (item: Item) => void;
}

const DEFAULT_TEXT_SIZE = 13;

export const inlineEditEventName = (itemId: string) => `edit-inline-${itemId}`;

const stop = (event: SyntheticEvent) => event.stopPropagation();

export function TextWidget({ item, isEditMode, onUpdateItem }: TextWidgetProps) {
  const config = useGridConfig();
  const [editing, setEditing] = useState(false);
  const [draft, setDraft] = useState(item.textContent ?? "");
  const editor = useRef<HTMLTextAreaElement>(null);
  const textSize = `${typeof item.fontSize === "number" ? item.fontSize : DEFAULT_TEXT_SIZE}px`;

  useEffect(() => {
    const onEditInline = () => {
      if (isEditMode) return;
      setDraft(item.textContent ?? "");
      setEditing(true);
    };
    const name = inlineEditEventName(item.id);
    window.addEventListener(name, onEditInline);
    return () => window.removeEventListener(name, onEditInline);
  }, [item.id, item.textContent, isEditMode]);

  useEffect(() => {
    if (editing) editor.current?.focus();
  }, [editing]);

  const finishEditing = () => {
    setEditing(false);
    if (draft !== (item.textContent ?? "")) onUpdateItem?.({ ...item, textContent: draft });
  };

  return (
    <div className="item-content text-left">
      {hasVisibleText(item.title) ? (
        <h3 className="text-title" style={{ fontSize: `${resolveTitleFontSize(item, config)}px` }}>
          {item.title}
        </h3>
      ) : null}
      {editing ? (
        <textarea
          ref={editor}
          className="text-inline-editor"
          data-testid="text-inline-editor"
          value={draft}
          style={{ fontSize: textSize }}
          onChange={(event) => setDraft(event.target.value)}
          onBlur={finishEditing}
          onClick={stop}
          onDoubleClick={stop}
          onContextMenu={stop}
        />
      ) : (
        <div className="text-body" style={{ fontSize: textSize }}>
          {item.textContent}
        </div>
      )}
    </div>
  );
}
