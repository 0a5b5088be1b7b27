import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { fakeHost, hostCalls } from "../shared/testHost";
import { SidebarHeader } from "./SidebarHeader";
import { TitleBar } from "./TitleBar";

vi.mock("../shell/bridge", () => ({
  invoke: vi.fn(),
  pluginCmd: (c: string, o: string) => `plugin:${c}|${o}`,
}));

const settle = () => act(async () => {});

beforeEach(() => {
  vi.clearAllMocks();
  fakeHost({
    "plugin:window|hide": () => null,
    "plugin:window|minimize": () => null,
    "plugin:window|start_dragging": () => null,
  });
});
afterEach(() => vi.restoreAllMocks());

describe("TitleBar", () => {
  it("moves the window from the bar and its title, never from a button", () => {
    render(<TitleBar isAlwaysOnTop={false} onToggleAlwaysOnTop={() => {}} />);
    const bar = screen.getByTestId("titlebar");
    const marked = [...bar.querySelectorAll("[data-lmx-drag-region]")].map((e) => e.className);
    expect(marked).toEqual(["custom-titlebar", "titlebar-drag-region", "titlebar-title"]);
    expect(screen.getByText("Lumarix")).toHaveClass("titlebar-title");

    // The shell moves the window only for a press right on a marked element;
    // the buttons also keep their presses from the page's own handlers.
    const outer = vi.fn();
    cleanup();
    render(
      <div onMouseDown={outer} onPointerDown={outer}>
        <TitleBar isAlwaysOnTop={false} onToggleAlwaysOnTop={() => {}} />
      </div>,
    );
    for (const id of ["titlebar-pin", "titlebar-minimize", "titlebar-close"]) {
      const button = screen.getByTestId(id);
      expect(button.closest("button")).not.toHaveAttribute("data-lmx-drag-region");
      fireEvent.mouseDown(button);
      fireEvent.pointerDown(button);
    }
    expect(outer).not.toHaveBeenCalled();
  });

  it("shows the pin's state and toggles it", () => {
    const toggle = vi.fn();
    const { rerender } = render(<TitleBar isAlwaysOnTop={false} onToggleAlwaysOnTop={toggle} />);
    const pin = screen.getByTestId("titlebar-pin");
    expect(pin).toHaveAttribute("title", "Pin (Always on Top)");
    expect(pin).not.toHaveClass("active");
    fireEvent.click(pin);
    expect(toggle).toHaveBeenCalledTimes(1);
    rerender(<TitleBar isAlwaysOnTop onToggleAlwaysOnTop={toggle} />);
    expect(pin).toHaveClass("titlebar-button", "pin", "active");
    expect(pin).toHaveAttribute("title", "Unpin (Disable Always on Top)");
    expect(pin.querySelector(".pinned-icon")).not.toBeNull();
  });

  it("minimizes and hides the window, logging failures", async () => {
    render(<TitleBar isAlwaysOnTop={false} onToggleAlwaysOnTop={() => {}} />);
    fireEvent.click(screen.getByTitle("Minimize"));
    fireEvent.click(screen.getByTitle("Close (Hide)"));
    await settle();
    expect(hostCalls("plugin:window|minimize")).toEqual([{ label: "main" }]);
    expect(hostCalls("plugin:window|hide")).toEqual([{ label: "main" }]);

    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    fakeHost({});
    fireEvent.click(screen.getByTitle("Minimize"));
    fireEvent.click(screen.getByTitle("Close (Hide)"));
    await settle();
    expect(error).toHaveBeenCalledWith(
      "Failed to minimize window:",
      "Command plugin:window|minimize not found",
    );
    expect(error).toHaveBeenCalledWith(
      "Failed to close window:",
      "Command plugin:window|hide not found",
    );
  });
});

describe("SidebarHeader", () => {
  const drags = () => hostCalls("plugin:window|start_dragging").length;

  it("moves the window once the pointer leaves a 5 px square around the press", async () => {
    render(<SidebarHeader isAlwaysOnTop={false} onToggleAlwaysOnTop={() => {}} />);
    const icon = screen.getByTestId("app-icon");
    expect(screen.getByTestId("sidebar-header")).toHaveAttribute("data-lmx-drag-region");
    expect(icon).not.toHaveAttribute("data-lmx-drag-region");

    fireEvent.pointerDown(icon, { button: 0, clientX: 10, clientY: 10 });
    fireEvent.pointerMove(icon, { clientX: 15, clientY: 5 });
    await settle();
    expect(drags()).toBe(0);
    fireEvent.pointerMove(icon, { clientX: 16, clientY: 10 });
    fireEvent.pointerMove(icon, { clientX: 30, clientY: 10 });
    await settle();
    expect(drags()).toBe(1);

    // After the release, moves do nothing; other buttons never start a move.
    fireEvent.pointerUp(icon);
    fireEvent.pointerMove(icon, { clientX: 60, clientY: 60 });
    fireEvent.pointerDown(icon, { button: 2, clientX: 10, clientY: 10 });
    fireEvent.pointerMove(icon, { clientX: 60, clientY: 60 });
    fireEvent.pointerDown(icon, { button: 0, clientX: 10, clientY: 10 });
    fireEvent.pointerCancel(icon);
    fireEvent.pointerMove(icon, { clientX: 60, clientY: 60 });
    await settle();
    expect(drags()).toBe(1);
  });

  it("logs a refused move", async () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    fakeHost({});
    render(<SidebarHeader isAlwaysOnTop={false} />);
    const icon = screen.getByTestId("app-icon");
    fireEvent.pointerDown(icon, { button: 0, clientX: 0, clientY: 0 });
    fireEvent.pointerMove(icon, { clientX: 0, clientY: 9 });
    await settle();
    expect(error).toHaveBeenCalledWith(
      "Failed to start dragging window:",
      "Command plugin:window|start_dragging not found",
    );
  });

  it("toggles always-on-top on a double-click and shows the state", () => {
    const toggle = vi.fn();
    const outer = vi.fn();
    const { rerender } = render(
      <div onDoubleClick={outer}>
        <SidebarHeader isAlwaysOnTop={false} onToggleAlwaysOnTop={toggle} />
      </div>,
    );
    const icon = screen.getByTestId("app-icon");
    expect(icon).toHaveAttribute("title", "Lumarix");
    fireEvent.click(icon);
    expect(toggle).not.toHaveBeenCalled();
    fireEvent.doubleClick(icon);
    expect(toggle).toHaveBeenCalledTimes(1);
    expect(outer).not.toHaveBeenCalled();
    rerender(
      <div onDoubleClick={outer}>
        <SidebarHeader isAlwaysOnTop onToggleAlwaysOnTop={toggle} />
      </div>,
    );
    expect(icon).toHaveClass("app-icon", "pinned");
    expect(icon).toHaveAttribute("title", "Lumarix [📌 Always on Top]");
  });
});
