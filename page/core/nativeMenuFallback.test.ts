import { afterEach, describe, expect, it } from "vitest";
import { installNativeMenuFallback } from "./nativeMenuFallback";

describe("installNativeMenuFallback", () => {
  let uninstall: (() => void) | null = null;
  afterEach(() => {
    uninstall?.();
    document.body.innerHTML = "";
  });

  const menuOn = (element: Element, init: MouseEventInit = {}) =>
    element.dispatchEvent(
      new MouseEvent("contextmenu", { bubbles: true, cancelable: true, ...init }),
    );

  it.each([
    ["a button", "<button>Pin</button>", {}, false],
    ["a plain element", "<div>title bar</div>", {}, false],
    ["a text field", "<input type='text'>", {}, true],
    ["a text area", "<textarea></textarea>", {}, true],
    ["a check box", "<input type='checkbox'>", {}, false],
    ["a button with Control", "<button>Pin</button>", { ctrlKey: true }, true],
  ])("on %s the web view's menu opens: %s", (_, html, init, opens) => {
    uninstall = installNativeMenuFallback(window);
    document.body.innerHTML = html;
    expect(menuOn(document.body.firstElementChild as Element, init)).toBe(opens);
  });

  it("is gone once uninstalled", () => {
    installNativeMenuFallback(window)();
    document.body.innerHTML = "<button>Pin</button>";
    expect(menuOn(document.body.firstElementChild as Element)).toBe(true);
  });
});
