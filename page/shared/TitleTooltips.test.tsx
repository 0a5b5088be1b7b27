import { act, fireEvent, render, screen } from "@testing-library/react";
import { useState } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { TitleTooltips, TOOLTIP_DELAY_MS } from "./TitleTooltips";
import { TOOLTIP_GAP } from "./tooltipPlacement";

/** A titled button that can leave the page, be covered, or open its list. */
function Page() {
  const [present, setPresent] = useState(true);
  const [open, setOpen] = useState(false);
  return (
    <>
      {present ? (
        <button
          type="button"
          title="Change Profile"
          aria-expanded={open}
          aria-controls="list"
          onClick={() => setOpen(!open)}
        >
          <span data-testid="label">Home</span>
        </button>
      ) : null}
      {open ? (
        <div id="list">
          <button type="button" title="Rename Profile">
            R
          </button>
        </div>
      ) : null}
      <button type="button" onClick={() => setPresent(false)}>
        remove
      </button>
      <p>plain text</p>
      <TitleTooltips />
    </>
  );
}

const tooltip = () => screen.queryByRole("tooltip");
const rest = () => act(() => vi.advanceTimersByTime(TOOLTIP_DELAY_MS));
const hover = (element: Element) => fireEvent.pointerMove(element, { clientX: 5, clientY: 5 });

beforeEach(() => {
  vi.useFakeTimers();
  render(<Page />);
});
afterEach(() => {
  vi.useRealTimers();
  Reflect.deleteProperty(document, "elementFromPoint");
});

describe("title tooltips", () => {
  it("show an element's title once the pointer rests on it, and go when it moves off", () => {
    hover(screen.getByTestId("label"));
    act(() => vi.advanceTimersByTime(TOOLTIP_DELAY_MS - 1));
    expect(tooltip()).toBeNull();
    act(() => vi.advanceTimersByTime(1));
    expect(tooltip()).toHaveTextContent("Change Profile");

    hover(screen.getByText("plain text"));
    expect(tooltip()).toBeNull();
    rest();
    expect(tooltip()).toBeNull();
  });

  it.each([
    ["a key press", () => fireEvent.keyDown(document.body, { key: "a" })],
    ["a scroll", () => fireEvent.scroll(document)],
    ["the window losing the focus", () => fireEvent.blur(window)],
  ])("go on %s", (_name, happen) => {
    hover(screen.getByTestId("label"));
    rest();
    expect(tooltip()).not.toBeNull();
    happen();
    expect(tooltip()).toBeNull();
  });

  it("stay away from a pressed element until the pointer has left it", () => {
    const label = screen.getByTestId("label");
    hover(label);
    rest();
    fireEvent.pointerDown(label);
    expect(tooltip()).toBeNull();
    hover(label);
    rest();
    expect(tooltip()).toBeNull();

    hover(screen.getByText("plain text"));
    hover(label);
    rest();
    expect(tooltip()).not.toBeNull();
  });

  it("say nothing for a control while its list is open", async () => {
    const trigger = screen.getByTitle("Change Profile");
    fireEvent.click(trigger);
    hover(trigger);
    rest();
    expect(tooltip()).toBeNull();

    // Shown, then its list opens without a press (from the keyboard's Enter, say).
    fireEvent.click(trigger);
    hover(screen.getByText("plain text"));
    hover(trigger);
    rest();
    expect(tooltip()).not.toBeNull();
    fireEvent.click(trigger);
    await act(() => Promise.resolve());
    expect(tooltip()).toBeNull();
  });

  it("keep an open list's entries' tooltips off that list", () => {
    fireEvent.click(screen.getByTitle("Change Profile"));
    const at = (element: Element, left: number, top: number, width: number, height: number) =>
      vi.spyOn(element, "getBoundingClientRect").mockReturnValue({
        ...{ left, top, width, height, x: left, y: top, right: left + width, bottom: top + height },
        toJSON: () => ({}),
      });
    at(document.getElementById("list") as Element, 0, 40, 200, 100);
    const entry = screen.getByTitle("Rename Profile");
    at(entry, 150, 60, 16, 16);
    hover(entry);
    rest();
    expect(tooltip()).toHaveStyle({ top: `${140 + TOOLTIP_GAP}px` });
  });

  it("follow their element's title as it changes, and go when it is taken away", async () => {
    const trigger = screen.getByTitle("Change Profile");
    hover(screen.getByTestId("label"));
    rest();
    act(() => trigger.setAttribute("title", "Switch"));
    await act(() => Promise.resolve());
    expect(tooltip()).toHaveTextContent("Switch");
    act(() => trigger.removeAttribute("title"));
    await act(() => Promise.resolve());
    expect(tooltip()).toBeNull();
  });

  it("never outlive their element", async () => {
    hover(screen.getByTestId("label"));
    rest();
    expect(tooltip()).not.toBeNull();
    fireEvent.click(screen.getByText("remove"));
    await act(() => Promise.resolve());
    expect(screen.queryByTitle("Change Profile")).toBeNull();
    expect(tooltip()).toBeNull();
  });

  it("go when something is drawn over their element", async () => {
    const overlay = document.createElement("div");
    Object.defineProperty(document, "elementFromPoint", {
      configurable: true,
      value: () => (overlay.isConnected ? overlay : screen.getByTestId("label")),
    });
    hover(screen.getByTestId("label"));
    rest();
    expect(tooltip()).not.toBeNull();
    act(() => document.body.append(overlay));
    await act(() => Promise.resolve());
    expect(tooltip()).toBeNull();
    overlay.remove();
  });
});
