import { fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { emitHostEvent, fakeHost, hostCalls } from "../shared/testHost";
import { UNSAVED_COPIES_EVENT, UnsavedCopiesNotice } from "./UnsavedCopiesNotice";

vi.mock("../shell/bridge", () => ({
  invoke: vi.fn(),
  pluginCmd: (c: string, o: string) => `plugin:${c}|${o}`,
}));

beforeEach(() => {
  vi.clearAllMocks();
  fakeHost({ close_unsaved_copies_notice: () => null });
});
afterEach(() => vi.restoreAllMocks());

describe("UnsavedCopiesNotice", () => {
  it("shows where the changes were written until closed, and tells the host it was closed", async () => {
    render(<UnsavedCopiesNotice language="en" />);
    await vi.waitFor(() =>
      expect(hostCalls("plugin:event|listen")).toContainEqual({ event: UNSAVED_COPIES_EVENT }),
    );
    expect(screen.queryByTestId("unsaved-copies")).toBeNull();

    // Anything but a list of texts shows nothing.
    for (const payload of [null, { folders: "x" }, { folders: [] }, { folders: [3] }]) {
      emitHostEvent(UNSAVED_COPIES_EVENT, payload);
      expect(screen.queryByTestId("unsaved-copies")).toBeNull();
    }

    const folders = ["/home/u/.config/app/unsaved-1", "/home/u/.local/share/app/unsaved-2"];
    emitHostEvent(UNSAVED_COPIES_EVENT, { folders });
    expect(screen.getByTestId("unsaved-copies").textContent).toContain(
      "Changes were saved elsewhere",
    );
    expect(screen.getAllByTestId("unsaved-copies-folder").map((e) => e.textContent)).toEqual(
      folders,
    );
    expect(hostCalls("close_unsaved_copies_notice")).toEqual([]);
    fireEvent.click(screen.getByRole("button", { name: "OK" }));
    expect(screen.queryByTestId("unsaved-copies")).toBeNull();
    expect(hostCalls("close_unsaved_copies_notice")).toHaveLength(1);
  });
});
