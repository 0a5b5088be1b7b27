import { fireEvent, render, screen } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { Dialog } from "./Dialog";

const escape = (init: KeyboardEventInit = {}) =>
  fireEvent.keyDown(window, { key: "Escape", code: "Escape", ...init });

describe("Dialog", () => {
  it("draws its header, body and footer", () => {
    const onClose = vi.fn();
    render(
      <Dialog
        onClose={onClose}
        title="Edit"
        icon="Edit"
        headerBadge={<b>new</b>}
        footer="F"
        maxWidth="720px"
      >
        Body
      </Dialog>,
    );
    expect(screen.getByRole("heading", { level: 3 })).toHaveTextContent("Edit");
    expect(screen.getByText("new")).toBeInTheDocument();
    expect(screen.getByRole("dialog")).toHaveStyle({ maxWidth: "720px" });
    expect(document.querySelector(".dialog-body")).toHaveTextContent("Body");
    expect(document.querySelector(".dialog-footer")).toHaveTextContent("F");
    fireEvent.click(screen.getByTitle("close"));
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it("has no footer element without a footer", () => {
    render(<Dialog onClose={() => {}}>Body</Dialog>);
    expect(document.querySelector(".dialog-footer")).toBeNull();
  });

  it.each([
    [false, 0],
    [true, 1],
  ])("closes on an overlay click only when asked (%s)", (closeOnOverlayClick, calls) => {
    const onClose = vi.fn();
    render(
      <Dialog onClose={onClose} closeOnOverlayClick={closeOnOverlayClick}>
        <span>inside</span>
      </Dialog>,
    );
    fireEvent.click(screen.getByText("inside"));
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.click(document.querySelector(".dialog-overlay") as Element);
    expect(onClose).toHaveBeenCalledTimes(calls);
  });

  it("closes on Escape, but not while an input method composes", () => {
    const onClose = vi.fn();
    render(<Dialog onClose={onClose}>Body</Dialog>);
    escape({ isComposing: true });
    escape({ keyCode: 229 });
    fireEvent.keyDown(window, { key: "Enter" });
    expect(onClose).not.toHaveBeenCalled();
    expect(escape()).toBe(false); // default prevented
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it("leaves Escape to other listeners when closeOnEsc is false", () => {
    const onClose = vi.fn();
    const other = vi.fn();
    window.addEventListener("keydown", other);
    render(<Dialog onClose={onClose} closeOnEsc={false} />);
    expect(escape()).toBe(true);
    expect(onClose).not.toHaveBeenCalled();
    expect(other).toHaveBeenCalledTimes(1);
    window.removeEventListener("keydown", other);
  });

  it("lets only the topmost of two open dialogs react to Escape", () => {
    const lower = vi.fn();
    const upper = vi.fn();
    const { rerender } = render(
      <>
        <Dialog onClose={lower}>lower</Dialog>
        <Dialog onClose={upper}>upper</Dialog>
      </>,
    );
    escape();
    expect(upper).toHaveBeenCalledTimes(1);
    expect(lower).not.toHaveBeenCalled();

    // A dialog opened from inside another is on top of it.
    rerender(
      <Dialog onClose={lower}>
        <Dialog onClose={upper}>nested</Dialog>
      </Dialog>,
    );
    escape();
    expect(upper).toHaveBeenCalledTimes(2);
    expect(lower).not.toHaveBeenCalled();

    // The top one ignoring Escape does not pass it to the one below.
    rerender(
      <>
        <Dialog onClose={lower}>lower</Dialog>
        <Dialog onClose={upper} closeOnEsc={false}>
          upper
        </Dialog>
      </>,
    );
    escape();
    expect(lower).not.toHaveBeenCalled();

    rerender(<Dialog onClose={lower}>lower</Dialog>);
    escape();
    expect(lower).toHaveBeenCalledTimes(1);
  });

  describe("focus", () => {
    const tab = (shiftKey = false) => fireEvent.keyDown(window, { key: "Tab", shiftKey });

    function Opener({ open, body }: { open: boolean; body: "fields" | "buttons" }) {
      return (
        <>
          <button type="button">opener</button>
          {open ? (
            <Dialog
              onClose={() => {}}
              title="Add Item"
              footer={
                <>
                  <button type="button">Cancel</button>
                  <button type="button">Save</button>
                </>
              }
            >
              {body === "fields" ? (
                <>
                  <input aria-label="disabled" disabled />
                  <input aria-label="name" />
                  <select aria-label="kind" />
                </>
              ) : (
                <p>Nothing to type</p>
              )}
            </Dialog>
          ) : null}
        </>
      );
    }

    it.each([
      ["its first enabled field", "fields" as const, "name"],
      ["the confirming button without fields", "buttons" as const, "Save"],
    ])("goes to %s on opening and back to the opener on closing", (_, body, first) => {
      const { rerender } = render(<Opener open={false} body={body} />);
      const opener = screen.getByText("opener");
      opener.focus();
      rerender(<Opener open body={body} />);
      const expected = screen.queryByLabelText(first) ?? screen.getByText(first);
      expect(document.activeElement).toBe(expected);
      expect(screen.getByRole("dialog", { name: "Add Item" })).toBeInTheDocument();
      rerender(<Opener open={false} body={body} />);
      expect(document.activeElement).toBe(opener);
    });

    it("keeps Tab and Shift+Tab inside the topmost panel", () => {
      render(<Opener open body="fields" />);
      const stops = ["name", "kind"].map((n) => screen.getByLabelText(n));
      const [close, cancel, save] = [
        screen.getByTitle("close"),
        ...screen.getAllByRole("button").slice(-2),
      ];
      expect(cancel).toHaveTextContent("Cancel");
      // The Tab order: close, name, kind, Cancel, Save, then round again.
      save.focus();
      tab();
      expect(document.activeElement).toBe(close);
      tab(true);
      expect(document.activeElement).toBe(save);
      // A focus left behind the panel is brought into it.
      screen.getByText("opener").focus();
      tab();
      expect(document.activeElement).toBe(close);
      // Within the panel the browser moves the focus itself.
      stops[0].focus();
      expect(tab()).toBe(true);
    });
  });
});
