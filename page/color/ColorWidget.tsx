// A stored colour: a swatch (over a checkerboard when translucent) above a
// footer with the title and the value in the widget's notation.
import type { Item } from "../data/profiles";
import { formatColor, parseColor, type RgbaColor } from "./colorValues";
import { classNames } from "../shared/classNames";
import { hasVisibleText } from "../shared/text";

export const DEFAULT_COLOR_TEXT = "#38BDF8";
const fallbackColor: RgbaColor = { r: 56, g: 189, b: 248, a: 1 };

export function ColorWidget({ item }: { item: Item }) {
  const color = parseColor(item.colorValue || DEFAULT_COLOR_TEXT) ?? fallbackColor;
  const value = formatColor(color, item.colorFormat ?? "hex");
  const fill = `rgba(${color.r}, ${color.g}, ${color.b}, ${color.a})`;
  return (
    <div className="widget color-widget" data-testid="color-widget">
      <div
        className={classNames("color-widget-swatch", color.a < 1 && "lmx-checkerboard-bg")}
        data-testid="color-swatch"
      >
        <div className="color-widget-fill" style={{ backgroundColor: fill }} />
      </div>
      <div className="color-widget-footer">
        {hasVisibleText(item.title) ? (
          <>
            <div className="color-widget-title" title={item.title}>
              {item.title}
            </div>
            <div className="color-widget-value" title={value}>
              {value}
            </div>
          </>
        ) : (
          <div className="color-widget-value only" title={value}>
            {value}
          </div>
        )}
      </div>
    </div>
  );
}
