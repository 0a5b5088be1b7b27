import { describe, expect, it } from "vitest";
import { placeTooltip, TOOLTIP_GAP, TOOLTIP_MARGIN, type Rect } from "./tooltipPlacement";

const viewport = { width: 540, height: 400 };
const size = { width: 100, height: 20 };
const button: Rect = { left: 200, top: 30, width: 40, height: 20 };

describe("placeTooltip", () => {
  it.each([
    {
      name: "below the element, centred on it",
      anchor: button,
      avoid: [button],
      want: { left: 170, top: 50 + TOOLTIP_GAP },
    },
    {
      name: "above it when there is no room below",
      anchor: { left: 200, top: 370, width: 40, height: 20 },
      avoid: [],
      want: { left: 170, top: 370 - TOOLTIP_GAP - 20 },
    },
    {
      name: "inside the window at its edge",
      anchor: { left: 0, top: 30, width: 40, height: 20 },
      avoid: [],
      want: { left: TOOLTIP_MARGIN, top: 50 + TOOLTIP_GAP },
    },
    {
      name: "beside the element when an open list lies below it",
      anchor: { left: 200, top: 10, width: 40, height: 20 },
      avoid: [{ left: 150, top: 34, width: 200, height: 340 }],
      want: { left: 240 + TOOLTIP_GAP, top: 10 },
    },
  ])("goes $name", ({ anchor, avoid, want }) => {
    expect(placeTooltip(anchor, anchor, size, viewport, avoid)).toEqual(want);
  });

  it("keeps a tooltip of an entry of an open list outside that list", () => {
    const list: Rect = { left: 150, top: 54, width: 200, height: 100 };
    const entry: Rect = { left: 300, top: 80, width: 16, height: 16 };
    const place = placeTooltip(entry, list, size, viewport, [entry, list]);
    expect(place).toEqual({ left: 258, top: 154 + TOOLTIP_GAP });
  });

  it("shows nothing where every side would cover what it must not", () => {
    const everything: Rect = { left: 0, top: 0, width: 540, height: 400 };
    expect(placeTooltip(button, button, size, viewport, [button, everything])).toBeNull();
    expect(placeTooltip(button, button, { width: 600, height: 20 }, viewport, [])).toBeNull();
  });
});
