// Makes one widget from a pasted or dropped text: the kind of widget is
// guessed from the text and can be changed; every kind edits the same text.
import { useRef, useState } from "react";
import type { GridCell } from "../board/grid";
import { GENERAL_TAB_ID, type Item, type Profile, type Tab } from "../data/profiles";
import { open as openFileDialog, type DialogFilter } from "../shell/dialog";
import { Dialog } from "../shared/Dialog";
import { AddWidgetFooter, Field, initialPlacement, Options, PlacementFields } from "./fields";
import { guessTextType } from "./guessTextType";
import { buildTextItem, titleFromPath, type ActionType, type PasteType } from "./textItem";
import "./importDialogs.css";

export interface TextPasteDialogProps {
  initialText: string;
  initialTitle?: string;
  dialogTitle?: string;
  initialGridPos?: GridCell;
  tabId?: string;
  /** The user profiles. */
  profiles?: readonly Profile[];
  commonTabs?: readonly Tab[];
  onSave: (item: Item) => void;
  onCancel: () => void;
  defaultWidgetWidth?: number;
  defaultWidgetHeight?: number;
}

const TYPES: readonly [PasteType, string][] = [
  ["app", "Application / File (App)"],
  ["folder", "Folder"],
  ["url", "URL (Website)"],
  ["text", "Text / Note (Text)"],
  ["image", "Image File (Image)"],
  ["action", "LMX Action"],
];

const ACTIONS: readonly [ActionType, string][] = [
  ["switch-profile", "Switch Profile"],
  ["switch-tab", "Switch Tab"],
  ["open-settings", "Open Settings"],
];

const PATH_PLACEHOLDERS: Partial<Record<PasteType, string>> = {
  folder: "C:\\Users\\...\\Downloads",
  image: "C:\\Images\\photo.png",
  app: "C:\\Program Files\\...\\app.exe",
};

// Programs on Linux often have no extension: every file can be chosen too.
const BROWSE_FILTERS: Partial<Record<PasteType, DialogFilter[]>> = {
  app: [
    { name: "Executable", extensions: ["exe", "bat", "cmd", "lnk", "ps1", "msi"] },
    { name: "All files", extensions: ["*"] },
  ],
  image: [
    { name: "Image", extensions: ["png", "jpg", "jpeg", "gif", "webp", "ico", "svg", "bmp"] },
  ],
};

export default function TextPasteDialog({
  initialText,
  initialTitle,
  dialogTitle,
  initialGridPos,
  tabId = GENERAL_TAB_ID,
  profiles = [],
  commonTabs = [],
  onSave,
  onCancel,
  defaultWidgetWidth,
  defaultWidgetHeight,
}: TextPasteDialogProps) {
  const [type, setType] = useState<PasteType>(() => guessTextType(initialText));
  const [title, setTitle] = useState(initialTitle ?? "");
  const [content, setContent] = useState(initialText);
  const [actionType, setActionType] = useState<ActionType>("open-settings");
  const [targetProfileId, setTargetProfileId] = useState(profiles[0]?.id ?? "");
  const [targetTabId, setTargetTabId] = useState(commonTabs[0]?.id ?? GENERAL_TAB_ID);
  const [placement, setPlacement] = useState(() =>
    initialPlacement(initialGridPos, defaultWidgetWidth, defaultWidgetHeight),
  );
  const [saving, setSaving] = useState(false);
  const done = useRef(false);

  const browse = async () => {
    try {
      const chosen = await openFileDialog({
        directory: type === "folder",
        multiple: false,
        filters: BROWSE_FILTERS[type],
      });
      if (typeof chosen !== "string") return;
      setContent(chosen);
      if (title === "") setTitle(titleFromPath(chosen));
    } catch (error) {
      console.error("Failed to open dialog:", error);
    }
  };

  const add = () => {
    if (done.current) return;
    done.current = true;
    setSaving(true);
    onSave(
      buildTextItem({
        type,
        title,
        content,
        actionType,
        targetProfileId,
        targetTabId,
        tabId,
        x: placement.x,
        y: placement.y,
        w: placement.width,
        h: placement.height,
      }),
    );
  };

  const cancel = () => {
    if (!done.current) onCancel();
  };

  const contentField = (() => {
    if (type === "app" || type === "folder" || type === "image") {
      return (
        <Field label="Target Path">
          <div className="input-group">
            <input
              type="text"
              value={content}
              placeholder={PATH_PLACEHOLDERS[type]}
              onChange={(e) => setContent(e.target.value)}
            />
            <button type="button" className="browse-btn" onClick={() => void browse()}>
              Browse...
            </button>
          </div>
        </Field>
      );
    }
    if (type === "url") {
      return (
        <Field label="URL">
          <input
            type="text"
            value={content}
            placeholder="https://example.com"
            onChange={(e) => setContent(e.target.value)}
          />
        </Field>
      );
    }
    if (type === "text") {
      return (
        <Field label="Text Content (Notes or Command)">
          <textarea
            rows={4}
            className="paste-text-area"
            value={content}
            placeholder="Enter notes, templates, or text..."
            onChange={(e) => setContent(e.target.value)}
          />
        </Field>
      );
    }
    return (
      <>
        <Field label="Action Type">
          <select value={actionType} onChange={(e) => setActionType(e.target.value as ActionType)}>
            <Options options={ACTIONS} />
          </select>
        </Field>
        {actionType !== "open-settings" ? (
          <Field label="Target Profile">
            <select value={targetProfileId} onChange={(e) => setTargetProfileId(e.target.value)}>
              <Options options={profiles.map((p) => [p.id, p.name])} />
            </select>
          </Field>
        ) : null}
        {actionType === "switch-tab" ? (
          <Field label="Target Tab">
            <select value={targetTabId} onChange={(e) => setTargetTabId(e.target.value)}>
              <Options
                options={commonTabs.map((t) => [
                  t.id,
                  t.id === GENERAL_TAB_ID ? `${t.name} (Common)` : t.name,
                ])}
              />
            </select>
          </Field>
        ) : null}
      </>
    );
  })();

  return (
    <Dialog
      onClose={() => {
        if (!saving) cancel();
      }}
      title={dialogTitle || "Paste Clipboard Text"}
      footer={<AddWidgetFooter onCancel={cancel} onAdd={add} cancelDisabled={saving} />}
    >
      <div className="batch-import-container import-paste-body" style={{ gap: 14 }}>
        <Field label="Item Type">
          <select
            className="form-control"
            value={type}
            onChange={(e) => setType(e.target.value as PasteType)}
          >
            <Options options={TYPES} />
          </select>
        </Field>
        <Field label="Title">
          <input
            type="text"
            value={title}
            placeholder="Leave blank for no title (optional)"
            onChange={(e) => setTitle(e.target.value)}
          />
        </Field>
        {contentField}
        <PlacementFields value={placement} onChange={setPlacement} />
      </div>
    </Dialog>
  );
}
