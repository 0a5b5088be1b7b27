import { describe, expect, it } from "vitest";
import { appContainerStyle, backgroundOpacity } from "./theme";

describe("backgroundOpacity", () => {
  it.each([
    [true, 0.5, 0.5],
    [true, 1, 1],
    [false, 0.5, 1],
    [false, 0, 1],
    [true, 1.7, 1],
    [true, -0.2, 0],
    [true, Number.NaN, 0.85],
    [true, "0.4" as unknown as number, 0.85],
  ])("transparency %s at level %s gives %s", (enableTransparency, transparencyLevel, opacity) => {
    expect(backgroundOpacity({ enableTransparency, transparencyLevel })).toBe(opacity);
  });

  it("goes to the container as --bg-opacity", () => {
    const style = appContainerStyle({ enableTransparency: true, transparencyLevel: 0.3 });
    expect(style).toEqual({ "--bg-opacity": "0.3" });
  });
});
