// A labelled switch with an optional "Info" tooltip, as the editors use it.
import { useId, type ReactNode } from "react";
import { Icon } from "../shared/icons";

export interface ToggleRowProps {
  label: ReactNode;
  checked: boolean;
  onChange: (checked: boolean) => void;
  tooltip?: string;
  disabled?: boolean;
  testId?: string;
}

export function InfoTip({ text }: { text: string }) {
  return (
    <span className="tooltip-container">
      <Icon name="Info" size={14} className="tooltip-icon" />
      <span className="tooltip-text">{text}</span>
    </span>
  );
}

export function ToggleRow({ label, checked, onChange, tooltip, disabled, testId }: ToggleRowProps) {
  const labelId = useId();
  return (
    <div className="toggle-row">
      <div className="toggle-label-container">
        <span className="toggle-label" id={labelId}>
          {label}
        </span>
        {tooltip ? <InfoTip text={tooltip} /> : null}
      </div>
      <label className="switch-toggle">
        <input
          type="checkbox"
          checked={checked}
          disabled={disabled}
          aria-labelledby={labelId}
          data-testid={testId}
          onChange={(event) => onChange(event.target.checked)}
        />
        <span className="slider" />
      </label>
    </div>
  );
}
