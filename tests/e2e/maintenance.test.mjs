// Data maintenance on the settings page, with the real program: a backup
// written through the native save dialog survives a factory reset and a
// restart, a hostile backup changes nothing, and the update notice shows
// what a version document on a local server offers.
import { test } from "node:test";
import assert from "node:assert/strict";
import { createServer } from "node:http";
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { By, until } from "selenium-webdriver";
import { World, waitFor, sleep } from "./harness.mjs";

const item = (id, tabId, x, fields = {}) => ({
  id,
  tabId,
  type: "text",
  title: id,
  textContent: `text of ${id}`,
  x,
  y: 0,
  w: 1,
  h: 1,
  ...fields,
});

const board = {
  profiles: [
    { id: "profile_1", name: "Home", tabs: [{ id: "tab_work", name: "Work" }], items: [item("item_note", "tab_work", 0)] },
    { id: "profile_2", name: "Games", tabs: [], items: [] },
  ],
  activeProfileId: "profile_1",
  commonTabs: [{ id: "general", name: "General", icon: "LayoutGrid" }],
  commonItems: [
    item("item_settings", "general", 0, { type: "action", title: "Settings", actionType: "open-settings" }),
    item("item_hello", "general", 1),
  ],
  isIdSanitized: true,
};

async function el(d, testid, extra = "") {
  return d.wait(until.elementLocated(By.css(`[data-testid="${testid}"]${extra}`)), 15000);
}

const cardIds = (d) =>
  d.executeScript(
    "return [...document.querySelectorAll('[data-testid=\"widget-card\"]')].map((e) => e.dataset.itemId)",
  );

// The page's alerts are collected instead of shown: a native message box
// that opens after a native file dialog is not reported to WebDriver.
const collectAlerts = (d) =>
  d.executeScript("window.__alerts = []; window.alert = (text) => window.__alerts.push(String(text));");

/** The next alert the page shows. */
async function nextAlert(d) {
  return waitFor(() => d.executeScript("return window.__alerts.shift()"), { timeout: 20000, what: "an alert" });
}

/** Visible top-level windows by id. */
const visibleWindows = (w) => {
  const r = w.x("xdotool", ["search", "--onlyvisible", "--name", "."]);
  return r.code === 0 ? new Set(r.out.split("\n").filter(Boolean)) : new Set();
};

/**
 * Answers the native file dialog that the click opens by typing `path` into
 * it: the save dialog's name field takes a whole path, the open dialog's
 * location field opens with "/".
 */
async function answerFileDialog(w, click, path, { save }) {
  const before = visibleWindows(w);
  await click();
  const [dialog] = await waitFor(
    () => {
      const added = [...visibleWindows(w)].filter((id) => !before.has(id));
      return added.length > 0 && added;
    },
    { timeout: 20000, what: "the file dialog" },
  );
  w.x("xdotool", ["windowactivate", "--sync", dialog]);
  await sleep(500);
  if (save) w.x("xdotool", ["key", "ctrl+a"]);
  else w.x("xdotool", ["key", "ctrl+l"]);
  await sleep(200);
  w.x("xdotool", ["type", "--delay", "20", path]);
  await sleep(300);
  w.x("xdotool", ["key", "Return"]);
  await waitFor(() => !visibleWindows(w).has(dialog), { timeout: 20000, what: "the file dialog to close" });
}

async function openSettings(d) {
  await (await el(d, "widget-card", '[data-item-id="item_settings"]')).click();
  await el(d, "settings-panel");
}

/** Opens the settings page through the sidebar's own menu: "Add New Tab", "Settings...". */
async function openSettingsFromMenu(w, d) {
  await d.actions().contextClick(await el(d, "sidebar")).perform();
  await sleep(600);
  w.x("xdotool", ["key", "Down", "Down", "Return"]);
  await el(d, "settings-panel");
}

test("backup, factory reset, restore and restart; a hostile backup; the update notice", async (t) => {
  const w = await World.create();
  t.after(() => w.close());
  w.writeStore({ settings: { language: "en", showAdvancedSettings: true }, profile_data: board });
  const storedBoard = () => JSON.parse(readFileSync(w.storePath, "utf8")).profile_data;
  const backups = join(w.root, "backups");
  mkdirSync(backups);
  const backupPath = join(backups, "board.json");

  let d = await w.launch();
  await collectAlerts(d);
  await el(d, "widget-card", '[data-item-id="item_hello"]');
  await openSettings(d);

  // Export through the native save dialog.
  await answerFileDialog(w, async () => (await el(d, "backup-export")).click(), backupPath, { save: true });
  assert.equal(await nextAlert(d), "Backup exported successfully.");
  const written = readFileSync(backupPath, "utf8");
  const backup = JSON.parse(written);
  assert.deepEqual(Object.keys(backup), ["format", "version", "appVersion", "exportedAt", "data"]);
  assert.ok(written.startsWith('{\n  "format": "lmx_backup"'), written.slice(0, 40));

  // Factory reset: confirmed, then only the default profile is left.
  await (await el(d, "factory-reset")).click();
  const execute = await el(d, "reset-execute");
  assert.equal(await execute.isEnabled(), false);
  await (await el(d, "reset-understood")).click();
  await execute.click();
  assert.equal(await nextAlert(d), "All data has been successfully reset to factory defaults.");
  await waitFor(() => storedBoard().profiles.length === 1 && storedBoard().commonItems.length === 0, {
    what: "the reset board in the store",
  });
  assert.equal(storedBoard().profiles[0].name, "Profile 1: Default");

  // The reset shows the common tab; the settings page opens from the menu.
  assert.deepEqual(await cardIds(d), []);
  await openSettingsFromMenu(w, d);
  // Restore the file through the native open dialog.
  await answerFileDialog(w, async () => (await el(d, "backup-import")).click(), backupPath, { save: false });
  await el(d, "restore-summary");
  await (await el(d, "restore-confirm")).click();
  assert.equal(await nextAlert(d), "Backup restored successfully.");
  await waitFor(() => storedBoard().commonItems.length === 2, { what: "the restored board in the store" });
  const { isIdSanitized, ...restored } = storedBoard();
  assert.equal(isIdSanitized, true);
  const { isIdSanitized: _, ...original } = board;
  assert.deepEqual(restored, original);

  // A restart shows the same board. The settings are stored with fields of
  // the wrong type meanwhile, and the build's update check now asks a local
  // server.
  await w.stopProgram();
  const store = JSON.parse(readFileSync(w.storePath, "utf8"));
  store.settings = {
    ...store.settings,
    checkForUpdates: "yes",
    maxGuideSlots: "lots",
    memoryTrimDelaySeconds: { seconds: 5 },
    ignoredUpdateVersion: 7,
  };
  writeFileSync(w.storePath, JSON.stringify(store));
  const requests = [];
  const server = createServer((req, res) => {
    requests.push(req.url);
    res.writeHead(200, { "Content-Type": "application/json", "Access-Control-Allow-Origin": "*" });
    res.end(
      JSON.stringify({
        version: "0.0.1",
        default: {
          version: "99.1.0",
          releaseNotes: "Faster board\nNew icons",
          downloadUrl: "https://example.invalid/lmx.deb",
        },
      }),
    );
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  t.after(() => server.close());
  w.env.LMX_UPDATE_URL = `http://127.0.0.1:${server.address().port}/version.json`;

  d = await w.launch();
  await collectAlerts(d);
  // The update notice opens at start with what the document offers.
  assert.equal(await (await el(d, "update-latest")).getText(), "v99.1.0 (Update Available)");
  assert.equal(await (await el(d, "update-notes")).getText(), "Faster board\nNew icons");
  assert.deepEqual(requests, ["/version.json"]);
  await (await d.findElement(By.xpath("//button[text()='Later']"))).click();
  await waitFor(async () => (await d.findElements(By.css('[data-testid="update-versions"]'))).length === 0, {
    what: "the notice to close",
  });

  // Behind it, the restored board.
  await el(d, "widget-card", '[data-item-id="item_hello"]');
  assert.deepEqual(await cardIds(d), ["item_settings", "item_hello"]);
  await (await el(d, "sidebar-tab", '[data-tab-id="tab_work"]')).click();
  await waitFor(async () => (await cardIds(d)).includes("item_note"), { what: "the profile's widget" });

  // The settings page opens with every section despite the stored types.
  await (await el(d, "sidebar-tab", '[data-tab-id="general"]')).click();
  await openSettings(d);
  const panel = await el(d, "settings-panel");
  assert.equal((await panel.findElements(By.css('[data-testid="part-error"]'))).length, 0);
  assert.equal(await (await el(d, "settings-max-guide-slots")).getAttribute("value"), "1000");
  assert.equal(await (await el(d, "settings-trim-delay-value")).getText(), "30 sec");

  // A hostile backup is refused with the error text and changes nothing.
  const before = readFileSync(w.storePath, "utf8");
  const hostile = join(backups, "hostile.json");
  writeFileSync(
    hostile,
    JSON.stringify({
      format: "lmx_backup",
      data: { settings: { language: "en" }, profileData: { profiles: "<img src=x onerror=alert(1)>" } },
    }),
  );
  await answerFileDialog(w, async () => (await el(d, "backup-import")).click(), hostile, { save: false });
  assert.equal(await nextAlert(d), "Failed to process backup or restore.Error: invalid_format");
  assert.equal((await d.findElements(By.css('[data-testid="restore-summary"]'))).length, 0);
  assert.equal(readFileSync(w.storePath, "utf8"), before);
  await (await el(d, "sidebar-tab", '[data-tab-id="general"]')).click();
  assert.deepEqual(await cardIds(d), ["item_settings", "item_hello"]);
});
