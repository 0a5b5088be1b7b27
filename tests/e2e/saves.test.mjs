// Saves into a store folder that cannot be written: the change is told with
// the host's reason and stays marked, and once the folder can be written
// again the page's retry stores it, so it is there after a restart.
import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { By, Key, until } from "selenium-webdriver";
import { World, waitFor } from "./harness.mjs";

const el = (d, testid, extra = "") =>
  d.wait(until.elementLocated(By.css(`[data-testid="${testid}"]${extra}`)), 10000);

const cardTitles = (d) =>
  d.executeScript(
    "return [...document.querySelectorAll('[data-testid=\"widget-card\"]')].map((c) => c.textContent.trim())",
  );

test("a save into a read-only store folder is told, kept, and stored once it can be", async (t) => {
  const w = await World.create();
  t.after(() => w.close());
  w.writeStore({
    settings: { language: "en", alwaysOnTop: false },
    profile_data: {
      profiles: [{ id: "profile_1", name: "Home", tabs: [], items: [] }],
      activeProfileId: "profile_1",
      commonTabs: [{ id: "general", name: "General", icon: "LayoutGrid" }],
      commonItems: [{ id: "item_a", tabId: "general", type: "text", title: "First", x: 0, y: 0, w: 1, h: 1 }],
      isIdSanitized: true,
    },
  });
  let d = await w.launch();
  await el(d, "widget-card", '[data-item-id="item_a"]');
  // The start's own save (the version it ran) is done.
  const stored = () => JSON.parse(readFileSync(w.storePath, "utf8"));
  await waitFor(() => stored().settings.lastCheckedVersion === "1.0.0", { what: "the start's save" });
  const storedBefore = readFileSync(w.storePath, "utf8");

  // The folder becomes read-only.
  const makeWritable = w.makeDataDirReadOnly();

  // Ctrl+T pins the window; a widget is added in Edit Mode.
  await d.actions().keyDown(Key.CONTROL).sendKeys("t").keyUp(Key.CONTROL).perform();
  const notice = await el(d, "save-failure");
  await (await el(d, "edit-mode-toggle")).click();
  await (await el(d, "add-item")).click();
  await (await el(d, "item-type", ' option[value="text"]')).click();
  await (await el(d, "item-text")).sendKeys("kept for later");
  await (await el(d, "item-title")).sendKeys("Second");
  await (await el(d, "item-save")).click();
  await waitFor(async () => (await cardTitles(d)).some((c) => c.includes("Second")), { what: "the new widget" });

  // Both changes are named, with the host's reason, and nothing is written.
  const subjects = () =>
    d.executeScript(
      "return [...document.querySelectorAll('[data-testid=\"save-failure-subject\"]')].map((li) => li.dataset.subject)",
    );
  await waitFor(async () => (await subjects()).join() === "settings,board", { what: "both changes named" });
  assert.match(await (await el(d, "save-failure-error")).getText(), /Read-only file system/);
  assert.ok(await notice.isDisplayed());
  assert.equal(readFileSync(w.storePath, "utf8"), storedBefore);

  // Writable again: the retry stores both without anything more from the user.
  makeWritable();
  await waitFor(async () => (await d.findElements(By.css('[data-testid="save-failure"]'))).length === 0, {
    timeout: 60000,
    what: "the retry to save",
  });
  assert.equal(stored().settings.alwaysOnTop, true);
  assert.deepEqual(
    stored().profile_data.commonItems.map((i) => i.title),
    ["First", "Second"],
  );

  // And both are there after a restart.
  await w.stopProgram();
  d = await w.launch();
  await el(d, "widget-card", '[data-item-id="item_a"]');
  await waitFor(async () => (await cardTitles(d)).some((c) => c.includes("Second")), { what: "the kept widget" });
  assert.equal(await (await el(d, "titlebar-pin")).getAttribute("aria-pressed"), "true");
});

// A long text travels beside the call; the engine's conversion used to stop
// at a lone surrogate, and the file was written cut short, answered as saved.
test("a long text with a lone surrogate beside the call arrives whole", async (t) => {
  const w = await World.create();
  t.after(() => w.close());
  const d = await w.launch();
  await el(d, "main-content");
  const path = `${w.root}/kept.txt`;
  const reply = await d.executeAsyncScript(
    `const done = arguments[arguments.length - 1];
     const call = JSON.stringify({ cmd: "save_text_file", args: { path: arguments[0] }, attach: "contents" });
     const text = "x".repeat(70000) + "\\ud800" + "y" + "\\udc00";
     window.webkit.messageHandlers.lmx.postMessage([call, text]).then(done, (e) => done(String(e)));`,
    path,
  );
  assert.deepEqual(JSON.parse(reply), { ok: true, value: null });
  assert.equal(readFileSync(path, "utf8"), `${"x".repeat(70000)}\ufffdy\ufffd`);
});
