import { render } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { Icon, iconRegistry, presetIconNames } from "./icons";

// The icon set's name for each registry name: lower case with hyphens between
// words and before digits, except where the registry keeps an older name.
const renamed: Record<string, string> = {
  Edit3: "pen-line",
  Edit: "square-pen",
  SquarePen: "square-pen",
  HelpCircle: "circle-question-mark",
  ArrowUpCircle: "circle-arrow-up",
  AlertTriangle: "triangle-alert",
  Trash: "trash-2",
  Sliders: "sliders-vertical",
  CheckSquare: "square-check-big",
  AlertCircle: "circle-alert",
  RefreshCw: "refresh-cw",
};
const glyphName = (name: string) =>
  renamed[name] ??
  name
    .replace(/([a-z0-9])([A-Z])/g, "$1-$2")
    .replace(/([a-zA-Z])(\d)/g, "$1-$2")
    .toLowerCase();

const svgOf = (name: string, props: Record<string, unknown> = {}) =>
  render(<Icon name={name} {...props} />).container.querySelector("svg") as SVGSVGElement;

describe("Icon", () => {
  const names = Object.keys(iconRegistry);

  it("has the 90 registry names and 61 presets taken from them", () => {
    expect(names).toHaveLength(90);
    expect(presetIconNames).toHaveLength(61);
    expect(new Set(presetIconNames).size).toBe(61);
    for (const preset of presetIconNames) expect(names).toContain(preset);
  });

  it.each(names)("draws %s with its own glyph", (name) => {
    expect(svgOf(name)).toHaveClass(`lucide-${glyphName(name)}`);
  });

  it("draws Edit and SquarePen alike", () => {
    expect(svgOf("Edit").innerHTML).toBe(svgOf("SquarePen").innerHTML);
  });

  it.each(["NoSuchIcon", "", "toString", undefined])(
    "draws the help icon for the unknown name %j",
    (name) => {
      const svg = svgOf(name as string, { size: 32, className: "extra", style: { color: "red" } });
      expect(svg).toHaveClass("lucide-circle-question-mark", "extra");
      expect(svg).toHaveAttribute("width", "32");
      expect(svg).toHaveStyle({ color: "rgb(255, 0, 0)" });
    },
  );

  it("is 20 pixels by default", () => {
    const svg = svgOf("Zap");
    expect(svg).toHaveAttribute("width", "20");
    expect(svg).toHaveAttribute("height", "20");
  });
});
