import { fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { emitHostEvent, fakeHost, hostCalls } from "../shared/testHost";
import { PAGE_RELOADED_EVENT, PageReloadNotice } from "./PageReloadNotice";

vi.mock("../shell/bridge", () => ({
  invoke: vi.fn(),
  pluginCmd: (c: string, o: string) => `plugin:${c}|${o}`,
}));

beforeEach(() => {
  vi.clearAllMocks();
  fakeHost();
});
afterEach(() => vi.restoreAllMocks());

describe("PageReloadNotice", () => {
  it("says nothing until the host tells of a reload, then why and what was lost, until closed", async () => {
    render(<PageReloadNotice language="en" />);
    await vi.waitFor(() =>
      expect(hostCalls("plugin:event|listen")).toContainEqual({ event: PAGE_RELOADED_EVENT }),
    );
    expect(screen.queryByTestId("page-reloaded")).toBeNull();

    for (const [payload, why] of [
      [{ reason: "crashed", inARow: 1 }, "Its content stopped unexpectedly"],
      [{ reason: "memory", inARow: 3 }, "Its content used more memory than allowed"],
      [null, "Its content stopped unexpectedly"],
    ] as const) {
      emitHostEvent(PAGE_RELOADED_EVENT, payload);
      const notice = screen.getByTestId("page-reloaded");
      expect(notice.textContent).toContain("The window was loaded again");
      expect(notice.textContent).toContain(why);
      expect(notice.textContent).toContain("typed in a dialog that was open");
      fireEvent.click(screen.getByRole("button", { name: "OK" }));
      expect(screen.queryByTestId("page-reloaded")).toBeNull();
    }
  });
});
