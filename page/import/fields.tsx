// Pieces the import dialogs share: the number fields of a widget's size and
// start cell, the click actions a widget may have, and the paste dialogs'
// footer.
import type { ReactNode } from "react";
import type { GridCell } from "../board/grid";
import { Icon } from "../shared/icons";
import { SaveCancelFooter } from "../shared/SaveCancelFooter";

/** The whole number typed into a field, at least `min` (`min` when it is none). */
export function wholeAtLeast(text: string, min: number): number {
  const n = Number.parseInt(text, 10);
  return Number.isNaN(n) ? min : Math.max(min, n);
}

/** The click actions of program, folder and picture widgets. */
export const CLICK_ACTIONS: readonly [string, string][] = [
  ["open", "Open"],
  ["copy", "Copy to Clipboard"],
  ["copy-title", "Copy Title to Clipboard"],
  ["open-folder", "Open Folder Location"],
  ["none", "Do Nothing"],
];

/** Those of audio widgets: the same, with a preview. */
export const AUDIO_CLICK_ACTIONS: readonly [string, string][] = [
  ["open", "Open"],
  ["preview-audio", "Preview Audio"],
  ...CLICK_ACTIONS.slice(1),
];

export function Options({ options }: { options: readonly [string, string][] }) {
  return (
    <>
      {options.map(([value, label]) => (
        <option key={value} value={value}>
          {label}
        </option>
      ))}
    </>
  );
}

export function Field({ label, children }: { label: ReactNode; children: ReactNode }) {
  return (
    <div className="form-group">
      <label>{label}</label>
      {children}
    </div>
  );
}

/** A widget's size and start cell while a paste dialog edits them. */
export interface Placement {
  width: number;
  height: number;
  x: number;
  y: number;
}

export function initialPlacement(
  cell: GridCell | undefined,
  defaultWidth?: number,
  defaultHeight?: number,
): Placement {
  return { width: defaultWidth || 1, height: defaultHeight || 1, x: cell?.x ?? 0, y: cell?.y ?? 0 };
}

/** The size and start position fields side by side. */
export function PlacementFields({
  value,
  onChange,
  maxColumn,
}: {
  value: Placement;
  onChange: (next: Placement) => void;
  /** The highest column the spinner offers. */
  maxColumn?: number;
}) {
  const set = (key: keyof Placement, min: number) => (text: string) =>
    onChange({ ...value, [key]: wholeAtLeast(text, min) });
  return (
    <div className="import-two-columns">
      <Field label="Widget Size (Width × Height)">
        <div className="import-number-row">
          <input
            type="number"
            min={1}
            aria-label="Width"
            value={value.width}
            onChange={(e) => set("width", 1)(e.target.value)}
          />
          <span>×</span>
          <input
            type="number"
            min={1}
            aria-label="Height"
            value={value.height}
            onChange={(e) => set("height", 1)(e.target.value)}
          />
          <span className="import-unit">slots</span>
        </div>
      </Field>
      <Field label="Start Position (X, Y)">
        <div className="import-number-row">
          <input
            type="number"
            min={0}
            max={maxColumn}
            aria-label="Start column"
            value={value.x}
            onChange={(e) => set("x", 0)(e.target.value)}
          />
          <span>,</span>
          <input
            type="number"
            min={0}
            aria-label="Start row"
            value={value.y}
            onChange={(e) => set("y", 0)(e.target.value)}
          />
        </div>
      </Field>
    </div>
  );
}

/** The paste dialogs' footer: Cancel (off while the widget is being added) and Add Widget. */
export function AddWidgetFooter({
  onCancel,
  onAdd,
  cancelDisabled,
}: {
  onCancel: () => void;
  onAdd: () => void;
  cancelDisabled: boolean;
}) {
  return (
    <SaveCancelFooter
      onCancel={onCancel}
      onSave={onAdd}
      cancelDisabled={cancelDisabled}
      saveClassName="save-btn import-add-btn"
      saveLabel={
        <>
          <Icon name="Plus" size={15} />
          Add Widget
        </>
      }
    />
  );
}
