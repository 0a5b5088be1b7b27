// The chosen preset icon with its palette of every preset, shared by the
// item and tab editors.
import { useState } from "react";
import { Icon, presetIconNames } from "../shared/icons";

export interface PresetIconPickerProps {
  value: string;
  onChange: (name: string) => void;
}

export function PresetIconPicker({ value, onChange }: PresetIconPickerProps) {
  const [open, setOpen] = useState(false);
  return (
    <>
      <div
        className="selected-preset-preview"
        role="button"
        tabIndex={0}
        data-testid="preset-preview"
        onClick={() => setOpen(!open)}
        onKeyDown={(event) => {
          if (event.key === "Enter" || event.key === " ") {
            event.preventDefault();
            setOpen(!open);
          }
        }}
      >
        <Icon name={value} size={22} />
        <span className="selected-preset-name">{value}</span>
        <span className="selected-preset-action">{open ? "Close Palette" : "Change Icon..."}</span>
      </div>
      {open ? (
        <div className="preset-icon-grid" data-testid="preset-palette">
          {presetIconNames.map((name) => (
            <button
              key={name}
              type="button"
              className={`preset-icon-btn${name === value ? " selected" : ""}`}
              title={name}
              aria-label={name}
              onClick={() => {
                onChange(name);
                setOpen(false);
              }}
            >
              <Icon name={name} size={20} />
            </button>
          ))}
        </div>
      ) : null}
    </>
  );
}
