// The banner at the top of the board while something is dragged over the
// window: what a drop will do.
import { classNames } from "../shared/classNames";
import { Icon } from "../shared/icons";

export function DragBanner({ duplicateMode }: { duplicateMode: boolean }) {
  return (
    <div
      className={classNames("main-drag-banner", duplicateMode && "duplicate-mode")}
      data-testid="drag-banner"
    >
      <Icon
        name={duplicateMode ? "Copy" : "Layers"}
        size={18}
        style={{
          flexShrink: 0,
          color: duplicateMode ? "var(--thank-color)" : "var(--accent-color)",
        }}
      />
      <div className="banner-content">
        <span className="banner-text-main">
          {duplicateMode
            ? "Drag outside: Copy to the file manager or use in external apps"
            : "Drop files or links to add as widgets"}
        </span>
        <span className="banner-text-sub">
          {duplicateMode
            ? "Drop inside: Duplicate widget at target cell"
            : "(Starts layout from target cell)"}
        </span>
      </div>
    </div>
  );
}
