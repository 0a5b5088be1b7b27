// The segmented size control of titles and icons: Auto, S, M, L, FILL and
// Custom, which adds a pixel field (its spinner stops at 1 px; what is
// typed is kept as typed).
import { SIZE_CHOICES, type SizeChoice } from "./itemRecord";

const LABEL_KEYS: Record<SizeChoice, string> = {
  auto: "item_editor.size_auto",
  small: "item_editor.size_small",
  medium: "item_editor.size_medium",
  large: "item_editor.size_large",
  fill: "item_editor.size_fill",
  custom: "item_editor.size_custom",
};

export interface SizeChoiceControlProps {
  value: SizeChoice;
  onChange: (choice: SizeChoice) => void;
  custom: string;
  onCustomChange: (text: string) => void;
  t: (key: string) => string;
  testId: string;
}

export function SizeChoiceControl({
  value,
  onChange,
  custom,
  onCustomChange,
  t,
  testId,
}: SizeChoiceControlProps) {
  return (
    <div className="size-choice" data-testid={testId}>
      <div className="size-segmented-control" role="group">
        {SIZE_CHOICES.map((choice) => (
          <button
            key={choice}
            type="button"
            className={`size-segment-btn${value === choice ? " active" : ""}`}
            aria-pressed={value === choice}
            data-size={choice}
            onClick={() => onChange(choice)}
          >
            {t(LABEL_KEYS[choice])}
          </button>
        ))}
      </div>
      {value === "custom" ? (
        <span className="size-custom-input-wrap">
          <input
            type="number"
            className="size-custom-input"
            min={1}
            value={custom}
            data-testid={`${testId}-custom`}
            onChange={(event) => onCustomChange(event.target.value)}
          />
          <span className="size-custom-unit">px</span>
        </span>
      ) : null}
    </div>
  );
}
