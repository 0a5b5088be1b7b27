// The program with the keyboard alone, keys sent to the window through the
// X server as a user types them: a widget launches with Enter, Edit Mode,
// the item editor (it takes the focus, Tab stays inside it, Escape gives the
// focus back), the tab editor, and the settings page, whose language is
// changed with the arrow keys. And the accessible tree a screen reader reads
// over AT-SPI: tabs are a tab list, widgets named buttons, the editor's
// controls labelled, the grid's guide cells out of the tree.
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { By, until } from "selenium-webdriver";
import { World, waitFor } from "./harness.mjs";

const A11Y_TREE = new URL("./a11y_tree.py", import.meta.url).pathname;

const item = (id, x, fields) => ({ id, tabId: "general", x, y: 0, w: 1, h: 1, ...fields });

function boardStore() {
  return {
    settings: { language: "en" },
    profile_data: {
      profiles: [{ id: "profile_1", name: "Home", tabs: [{ id: "t_work", name: "Work" }], items: [] }],
      activeProfileId: "profile_1",
      commonTabs: [{ id: "general", name: "General", icon: "LayoutGrid", iconType: "preset" }],
      commonItems: [
        item("item_note", 0, { type: "text", title: "Greeting", textContent: "hello from the keyboard", textAction: "copy" }),
        item("item_link", 1, { type: "url", title: "Docs", targetPath: "https://example.org/docs", clickAction: "open" }),
      ],
      isIdSanitized: true,
    },
  };
}

async function el(d, testid, extra = "") {
  return d.wait(until.elementLocated(By.css(`[data-testid="${testid}"]${extra}`)), 10000);
}

const focused = (d, selector) =>
  d.executeScript("return !!document.activeElement && document.activeElement.matches(arguments[0])", selector);

/** Presses `keys` (xdotool names) in the focused window. */
function press(w, ...keys) {
  w.x("xdotool", ["key", "--clearmodifiers", ...keys]);
}

// Every focus change in the page is counted, so a test can wait for the one
// its key causes before it presses the next.
const countFocus = (d) =>
  d.executeScript("window.__focusCount = 0; document.addEventListener('focusin', () => window.__focusCount++, true)");
const focusCount = (d) => d.executeScript("return window.__focusCount");

/** Presses `key` and waits until the focus has moved. */
async function moveFocus(d, w, key) {
  const before = await focusCount(d);
  press(w, key);
  await waitFor(async () => (await focusCount(d)) > before, { what: `the focus to move on ${key}` });
}

/** Tabs forward until the focus is on `selector`; fails after `most` presses. */
async function tabTo(d, w, selector, most = 40) {
  for (let n = 0; n < most; n++) {
    if (await focused(d, selector)) return;
    await moveFocus(d, w, "Tab");
  }
  assert.fail(`Tab never reached ${selector}`);
}

async function openWindow(w) {
  const d = await w.launch();
  await waitFor(() => w.visibleWindowsNamed("Lumarix").length === 1, { what: "the window" });
  await el(d, "widget-card");
  // The keys go to the program's window, as when the user brings it forward.
  const [win] = w.visibleWindowsNamed("Lumarix");
  w.x("xdotool", ["windowactivate", "--sync", win]);
  await waitFor(async () => (await d.executeScript("return document.hasFocus()")) === true, { what: "the window's focus" });
  await countFocus(d);
  return d;
}

const title = (d) => d.executeScript("return document.querySelector('[data-testid=content-title]')?.textContent");

const storedSettings = (w) => JSON.parse(readFileSync(w.storePath, "utf8")).settings ?? {};

test("every main path with the keyboard alone", async (t) => {
  const w = await World.create();
  t.after(() => w.close());
  w.writeStore(boardStore());
  const d = await openWindow(w);

  // A widget takes the focus and runs its left-click action on Enter.
  await tabTo(d, w, '[data-item-id="item_note"]');
  press(w, "Return");
  await waitFor(
    () => {
      try {
        return execFileSync("xclip", ["-o", "-selection", "clipboard"], { env: w.env, encoding: "utf8", timeout: 5000 }) === "hello from the keyboard";
      } catch {
        return false;
      }
    },
    { what: "the widget's text on the clipboard" },
  );

  // Edit Mode from its button.
  await tabTo(d, w, '[data-testid="edit-mode-toggle"]');
  press(w, "Return");
  await el(d, "add-item");

  // The item editor takes the focus, keeps Tab inside and saves with Enter.
  await tabTo(d, w, '[data-testid="add-item"]');
  press(w, "Return");
  await el(d, "item-type");
  await waitFor(() => focused(d, '[data-testid="item-type"]'), { what: "the editor's first field to take the focus" });
  await tabTo(d, w, '[data-testid="item-title"]');
  w.x("xdotool", ["type", "--delay", "20", "Typed"]);
  await waitFor(async () => (await (await el(d, "item-title")).getAttribute("value")) === "Typed", { what: "the typed title" });
  for (let n = 0; n < 30; n++) {
    await moveFocus(d, w, "Tab");
    assert.equal(await d.executeScript("return !!document.activeElement.closest('[role=dialog]')"), true, "Tab left the dialog");
    if (await focused(d, '[data-testid="item-save"]')) break;
  }
  press(w, "Return");
  await waitFor(async () => (await d.findElements(By.css('[data-testid="item-type"]'))).length === 0, { what: "the editor to close" });
  await waitFor(
    async () => (await d.executeScript("return [...document.querySelectorAll('[data-testid=widget-card]')].some((c) => c.textContent.includes('Typed'))")) === true,
    { what: "the new widget" },
  );

  // Escape closes the editor and the focus is back on the button that opened it.
  await tabTo(d, w, '[data-testid="add-item"]');
  press(w, "Return");
  await waitFor(() => focused(d, '[data-testid="item-type"]'), { what: "the editor to open" });
  press(w, "Escape");
  await waitFor(() => focused(d, '[data-testid="add-item"]'), { what: "the focus back on Add Item" });

  // The tab editor opens from Add Tab and closes with Escape.
  await tabTo(d, w, '[data-testid="add-tab"]');
  press(w, "Return");
  await waitFor(() => focused(d, '[data-testid="tab-name"]'), { what: "the tab editor's name field" });
  press(w, "Escape");
  await waitFor(() => focused(d, '[data-testid="add-tab"]'), { what: "the focus back on Add Tab" });

  // The tabs: arrows move, Enter opens.
  await tabTo(d, w, '[role="tab"][aria-selected="true"]');
  await moveFocus(d, w, "Down");
  assert.ok(await focused(d, '[data-tab-id="t_work"]'), "Down moves to the next tab");
  press(w, "Return");
  await waitFor(async () => (await title(d)) === "Work", { what: "the Work tab" });

  // The settings page, and its language changed with the arrow keys.
  await tabTo(d, w, '[data-testid="settings-tab"]');
  press(w, "Return");
  await waitFor(async () => (await title(d)) === "Settings", { what: "the settings page" });
  await tabTo(d, w, "#settings-language");
  const language = () => d.executeScript("return document.querySelector('#settings-language').value");
  for (let n = 0; n < 12 && (await language()) !== "ja"; n++) {
    const before = await language();
    press(w, "Down");
    await waitFor(async () => (await language()) !== before, { what: "the next language" });
  }
  await waitFor(() => storedSettings(w).language === "ja", { what: "Japanese to be stored" });
});

test("the accessible tree a screen reader reads", async (t) => {
  const w = await World.create();
  t.after(() => w.close());
  await w.startSessionBus();
  // Assistive technology is on in this session: the bridge to the bus loads.
  delete w.env.NO_AT_BRIDGE;
  w.writeStore(boardStore());
  const d = await openWindow(w);
  const reader = await w.startHelper(A11Y_TREE, [], "the AT-SPI reader", { stdin: "pipe" });

  let seen = "";
  const read = async (what, check) => {
    let nodes = [];
    await waitFor(
      async () => {
        const before = reader.log.length;
        reader.stdin.write("lmx\n");
        await waitFor(() => reader.log.slice(before).includes("\n"), { what: "the reader's answer" });
        const line = reader.log.slice(before).split("\n")[0];
        nodes = JSON.parse(line) ?? [];
        seen = nodes.map(([depth, role, name]) => `${" ".repeat(depth)}${role} '${name}'`).join("\n");
        return check(nodes);
      },
      { what, timeout: 30000 },
    ).catch((error) => {
      throw new Error(`${error.message}\n${seen.slice(0, 6000)}`);
    });
    return nodes;
  };
  const has = (nodes, role, name) => nodes.some(([, r, n]) => r === role && n === name);

  // View Mode: a tab list of page tabs, the open one selected; widgets are buttons.
  const view = await read("the board in the tree", (nodes) => has(nodes, "page tab list", ""));
  assert.ok(view.some(([, r, n, s]) => r === "page tab" && n === "General" && s.includes("selected")), seen);
  assert.ok(has(view, "page tab", "Work"), seen);
  assert.ok(has(view, "push button", "Greeting (Text)"), seen);
  assert.ok(has(view, "push button", "Docs (URL (Website))"), seen);

  // Edit Mode: the Edit Tab buttons say their tab; the guide cells are not in the tree.
  await (await el(d, "edit-mode-toggle")).click();
  await el(d, "edit-grid-guides");
  const edit = await read("Edit Mode in the tree", (nodes) => has(nodes, "push button", "Edit Tab: Work"));
  assert.ok(has(edit, "push button", "Edit Tab: General"), seen);
  assert.ok(has(edit, "push button", "Add Tab"), seen);
  assert.ok(has(edit, "push button", "Settings"), seen);
  // The widgets stay named buttons in Edit Mode (the draggable frame takes the card's name).
  assert.ok(has(edit, "push button", "Greeting (Text)"), seen);
  const guideCount = await d.executeScript("return document.querySelectorAll('.edit-grid-guide').length");
  assert.ok(guideCount > 10, "the grid shows its guide cells");
  const unnamedSections = edit.filter(([, r, n]) => r === "section" && n === "").length;
  assert.ok(unnamedSections < guideCount, `${unnamedSections} unnamed sections for ${guideCount} guide cells\n${seen}`);

  // The item editor: a dialog named by its title, every control named.
  await (await el(d, "add-item")).click();
  await el(d, "item-type");
  const editor = await read("the item editor in the tree", (nodes) => has(nodes, "combo box", "Item Type"));
  const dialogs = editor.filter(([, r]) => r === "dialog");
  assert.ok(dialogs.length >= 1 && dialogs.every(([, , n]) => n !== ""), seen);
  const unnamed = editor.filter(([, r, n]) => ["combo box", "check box", "entry", "text", "spin button"].includes(r) && n === "");
  assert.deepEqual(unnamed, [], seen);
});
