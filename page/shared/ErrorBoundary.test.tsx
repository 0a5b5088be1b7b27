import "@testing-library/jest-dom/vitest";
import { render, screen } from "@testing-library/react";
import { afterEach, expect, it, vi } from "vitest";
import { ErrorBoundary } from "./ErrorBoundary";

afterEach(() => vi.restoreAllMocks());

function Part({ fail }: { fail: boolean }) {
  if (fail) throw new TypeError("name.split is not a function");
  return <div data-testid="part">shown</div>;
}

it("shows a notice in place of a failing part, keeps its neighbours and retries on a new key", () => {
  const logged = vi.spyOn(console, "error").mockImplementation(() => {});
  const page = (fail: boolean, key: string) => (
    <>
      <ErrorBoundary label="The Shortcuts section" resetKey={key}>
        <Part fail={fail} />
      </ErrorBoundary>
      <div data-testid="neighbour">still here</div>
    </>
  );
  const { rerender } = render(page(true, "a"));
  expect(screen.getByTestId("part-error")).toHaveTextContent(
    "The Shortcuts section could not be shown: name.split is not a function",
  );
  expect(screen.getByTestId("neighbour")).toBeInTheDocument();
  expect(logged).toHaveBeenCalled();

  rerender(page(false, "a"));
  expect(screen.getByTestId("part-error")).toBeInTheDocument();
  rerender(page(false, "b"));
  expect(screen.getByTestId("part")).toHaveTextContent("shown");
});
