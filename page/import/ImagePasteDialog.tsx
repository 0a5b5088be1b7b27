// Makes an image widget from a clipboard picture that the host has already
// saved as a PNG file. Cancelling deletes that file again.
import { useRef, useState } from "react";
import type { GridCell } from "../board/grid";
import { createItemId, type Item } from "../data/profiles";
import { convertFileSrc } from "../shell/asset";
import { invoke } from "../shell/bridge";
import { Dialog } from "../shared/Dialog";
import { Icon } from "../shared/icons";
import {
  AddWidgetFooter,
  CLICK_ACTIONS,
  Field,
  initialPlacement,
  Options,
  PlacementFields,
} from "./fields";
import "./importDialogs.css";

export interface ImagePasteDialogProps {
  imagePath: string;
  initialGridPos?: GridCell;
  tabCols: number;
  tabId: string;
  onSave: (item: Item) => void;
  onCancel: () => void;
  defaultWidgetWidth?: number;
  defaultWidgetHeight?: number;
}

const IMAGE_FITS: readonly [string, string][] = [
  ["cover", "Cover (Fill slot, cropped)"],
  ["contain", "Contain (Fit entire image)"],
  ["fit-width", "Fit Width"],
  ["fit-height", "Fit Height"],
];

export default function ImagePasteDialog(props: ImagePasteDialogProps) {
  const { imagePath, tabId, onSave, onCancel } = props;
  const [title, setTitle] = useState("");
  const [placement, setPlacement] = useState(() =>
    initialPlacement(props.initialGridPos, props.defaultWidgetWidth, props.defaultWidgetHeight),
  );
  const [imageFit, setImageFit] = useState<NonNullable<Item["imageFit"]>>("cover");
  const [clickAction, setClickAction] = useState("open");
  const [saving, setSaving] = useState(false);
  // Set at once, so that a second click before the next render does nothing.
  const done = useRef(false);

  const cancel = () => {
    if (done.current) return;
    done.current = true;
    invoke("delete_file_permanently", { path: imagePath })
      .catch((error: unknown) => console.warn("Failed to cleanup canceled image file:", error))
      .finally(onCancel);
  };

  const add = () => {
    if (done.current) return;
    done.current = true;
    setSaving(true);
    onSave({
      id: createItemId({ digits: 7 }),
      tabId,
      type: "image",
      title: title.trim(),
      targetPath: imagePath,
      imageFit,
      clickAction,
      x: Math.max(0, placement.x),
      y: Math.max(0, placement.y),
      w: Math.max(1, placement.width),
      h: Math.max(1, placement.height),
      isPastedAsset: true,
      preloadImage: true,
    });
  };

  return (
    <Dialog
      onClose={() => {
        if (!saving) cancel();
      }}
      title="Paste Clipboard Image"
      footer={<AddWidgetFooter onCancel={cancel} onAdd={add} cancelDisabled={saving} />}
    >
      <div className="batch-import-container import-paste-body" style={{ gap: 16 }}>
        <div className="paste-preview">
          <img
            src={convertFileSrc(imagePath)}
            alt="Clipboard Preview"
            style={{ objectFit: imageFit === "cover" ? "cover" : "contain" }}
          />
          <span className="paste-asset-badge">
            <Icon name="Paperclip" size={12} />
            Clipboard Asset
          </span>
        </div>
        <Field label="Title (Optional)">
          <input
            type="text"
            className="form-control"
            placeholder="e.g. Screenshot, Reference"
            value={title}
            onChange={(e) => setTitle(e.target.value)}
          />
        </Field>
        <PlacementFields
          value={placement}
          onChange={setPlacement}
          maxColumn={Math.max(0, props.tabCols - 1)}
        />
        <div className="import-two-columns">
          <Field label="Image Fit">
            <select
              value={imageFit}
              onChange={(e) => setImageFit(e.target.value as NonNullable<Item["imageFit"]>)}
            >
              <Options options={IMAGE_FITS} />
            </select>
          </Field>
          <Field label="Left Click Action (View Mode)">
            <select value={clickAction} onChange={(e) => setClickAction(e.target.value)}>
              <Options options={CLICK_ACTIONS} />
            </select>
          </Field>
        </div>
      </div>
    </Dialog>
  );
}
