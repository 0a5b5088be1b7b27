// The item and tab editors in the real program: widgets of every kind made
// through the editor survive a restart, a tab is renamed and another
// deleted, the running-programs picker lists another program's window but
// not the program's own, and Escape in an editor leaves the keyboard
// shortcuts working; a mail link saved in the editor opens with the
// desktop's mail program.
import { test } from "node:test";
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { chmodSync, existsSync, mkdirSync, readFileSync, readlinkSync, writeFileSync } from "node:fs";
import { basename, join } from "node:path";
import { By, Key, until } from "selenium-webdriver";
import { World, waitFor } from "./harness.mjs";

const SWATCH = new URL("./swatch.py", import.meta.url).pathname;

async function el(d, testid, extra = "") {
  return d.wait(until.elementLocated(By.css(`[data-testid="${testid}"]${extra}`)), 10000);
}

async function gone(d, testid) {
  await waitFor(async () => (await d.findElements(By.css(`[data-testid="${testid}"]`))).length === 0, {
    what: `${testid} to close`,
  });
}

async function choose(d, testid, value) {
  await (await el(d, testid, ` option[value="${value}"]`)).click();
  await waitFor(async () => (await (await el(d, testid)).getAttribute("value")) === value, {
    what: `${testid} to be ${value}`,
  });
}

async function typeInto(d, testid, text) {
  const input = await el(d, testid);
  await input.clear();
  await input.sendKeys(text);
}

const isEditMode = (d) =>
  d.executeScript("return document.querySelector('.app-container').classList.contains('edit-mode')");

/** Opens the item editor for a new widget, fills it through `fill`, and saves. */
async function addWidget(d, type, fill) {
  await (await el(d, "add-item")).click();
  await el(d, "item-type");
  await choose(d, "item-type", type);
  await fill();
  await (await el(d, "item-save")).click();
  await gone(d, "item-save");
}

async function cardTitles(d) {
  return d.executeScript(
    "return [...document.querySelectorAll('[data-testid=\"widget-card\"]')].map((c) => c.textContent.trim())",
  );
}

test("widgets and tabs made in the editors, the running-programs picker and Escape", async (t) => {
  const w = await World.create();
  t.after(() => w.close());
  const projects = join(w.env.HOME, "Projects");
  mkdirSync(projects);
  w.writeStore({
    settings: { language: "en" },
    profile_data: {
      profiles: [
        {
          id: "profile_1",
          name: "Home",
          tabs: [
            { id: "tab_work", name: "Work", icon: "Folder" },
            { id: "tab_old", name: "Old", icon: "Folder" },
          ],
          items: [{ id: "item_old", tabId: "tab_old", type: "text", title: "Old note", x: 0, y: 0, w: 1, h: 1 }],
        },
      ],
      activeProfileId: "profile_1",
      commonTabs: [{ id: "general", name: "General", icon: "LayoutGrid", iconType: "preset" }],
      commonItems: [],
      isIdSanitized: true,
    },
  });

  // Another program's window, for the picker.
  const helper = spawn("/usr/bin/python3", [SWATCH, "#336699", "40", "40"], { env: w.env, stdio: "ignore" });
  w.procs.unshift(helper);
  await waitFor(() => w.windowsNamed("Swatch").length > 0, { what: "the helper window" });
  const helperName = basename(readlinkSync(`/proc/${helper.pid}/exe`));

  let d = await w.launch();
  await waitFor(() => w.visibleWindowsNamed("Lumarix").length === 1, { what: "the window" });
  await (await el(d, "edit-mode-toggle")).click();
  await waitFor(() => isEditMode(d), { what: "Edit Mode" });

  // The picker lists the helper by its process name, and never the program itself.
  await (await el(d, "add-item")).click();
  const pickerLabels = () =>
    d.executeScript(
      "return [...document.querySelectorAll('[data-testid=\"running-app-picker\"] option')].map((o) => o.textContent)",
    );
  const labels = await waitFor(async () => {
    const l = await pickerLabels();
    return l.includes(`${helperName} (Swatch)`) && l;
  }, { what: "the helper in the picker" });
  assert.ok(!labels.some((l) => /Lumarix|^lmx/i.test(l)), labels.join(" | "));
  const listed = await w.invoke("get_running_applications");
  assert.ok(listed.ok);
  assert.ok(!listed.value.some((a) => a.title === "Lumarix" || a.process_name === "lmx"), JSON.stringify(listed.value));

  // Escape cancels the editor and the in-app shortcuts work again.
  await d.actions().sendKeys(Key.ESCAPE).perform();
  await gone(d, "item-type");
  await d.actions().keyDown(Key.CONTROL).sendKeys("e").keyUp(Key.CONTROL).perform();
  await waitFor(async () => !(await isEditMode(d)), { what: "Ctrl+E to leave Edit Mode" });
  await d.actions().keyDown(Key.CONTROL).sendKeys("e").keyUp(Key.CONTROL).perform();
  await waitFor(() => isEditMode(d), { what: "Ctrl+E to enter Edit Mode" });

  // One widget of each kind.
  await addWidget(d, "app", async () => {
    const option = await el(d, "running-app-picker", ` option[value$="${helperName}"]`);
    await option.click();
    await waitFor(async () => (await (await el(d, "item-title")).getAttribute("value")) === "Swatch", {
      what: "the picked program's title",
    });
  });
  await addWidget(d, "folder", async () => {
    await typeInto(d, "target-path", projects);
    await typeInto(d, "item-title", "Projects");
  });
  await addWidget(d, "url", async () => {
    await typeInto(d, "item-url", "https://example.org/");
    await typeInto(d, "item-title", "Example");
  });
  await addWidget(d, "text", async () => {
    await typeInto(d, "item-text", "hello from the editor");
    await typeInto(d, "item-title", "Note");
  });
  await addWidget(d, "color", async () => {
    await typeInto(d, "item-title", "Sky");
  });
  await addWidget(d, "action", async () => {
    await typeInto(d, "item-title", "Go Home");
  });
  await waitFor(async () => (await cardTitles(d)).length === 6, { what: "six widgets" });

  // Rename one tab, delete another (with its widget).
  await (await el(d, "sidebar-tab", '[data-tab-id="tab_work"] [data-testid="edit-tab"]')).click();
  await typeInto(d, "tab-name", "Projects Tab");
  await (await el(d, "tab-save")).click();
  await gone(d, "tab-save");
  await (await el(d, "sidebar-tab", '[data-tab-id="tab_old"] [data-testid="edit-tab"]')).click();
  await (await el(d, "tab-delete")).click();
  assert.match(await (await el(d, "delete-tab-count")).getText(), /delete 1 widget contained/);
  await (await el(d, "delete-tab-confirm")).click();
  await gone(d, "delete-tab-confirm");
  // The deletion is on disk before the program is ended: an end by signal
  // does not wait for a change the page has not handed over yet.
  const storedTabs = () => JSON.parse(readFileSync(w.storePath, "utf8")).profile_data.profiles[0].tabs.map((tab) => tab.id);
  await waitFor(() => storedTabs().join() === "tab_work", { what: "the deleted tab gone from the store" });

  // After a restart everything is where it was left.
  await w.stopProgram();
  d = await w.launch();
  await el(d, "sidebar-tab");
  const titles = await waitFor(async () => {
    const c = await cardTitles(d);
    return c.length === 6 && c;
  }, { what: "the widgets after the restart" });
  for (const title of ["Swatch", "Projects", "Example", "Note", "Sky", "Go Home"]) {
    assert.ok(titles.some((c) => c.includes(title)), `${title} in ${titles.join(" | ")}`);
  }
  const stored = await w.invoke("plugin:store|load", { path: "store.json" });
  const data = (await w.invoke("plugin:store|get", { rid: stored.value.rid, key: "profile_data" })).value[0];
  const byType = Object.fromEntries(data.commonItems.map((i) => [i.type, i]));
  assert.deepEqual(Object.keys(byType).sort(), ["action", "app", "color", "folder", "text", "url"]);
  assert.equal(byType.app.targetPath, readlinkSync(`/proc/${helper.pid}/exe`));
  assert.equal(byType.folder.targetPath, projects);
  assert.equal(byType.url.targetPath, "https://example.org/");
  assert.equal(byType.text.textContent, "hello from the editor");
  assert.equal(byType.color.colorValue, "#38BDF8FF");
  assert.deepEqual([byType.action.actionType, byType.action.targetProfileId], ["switch-profile", "profile_1"]);
  const tabs = data.profiles[0].tabs;
  assert.deepEqual(tabs.map((tab) => [tab.id, tab.name]), [["tab_work", "Projects Tab"]]);
  assert.deepEqual(data.profiles[0].items, []);
});

// A stand-in mail program, registered in the test's own folders as the
// desktop's handler of mailto: addresses, that records what it was given.
function installMailHandler(w) {
  const log = join(w.root, "mailed.log");
  const script = join(w.root, "mailer");
  writeFileSync(script, `#!/bin/sh\nfor a in "$@"; do printf '%s\\n' "$a" >> '${log}'; done\n`);
  chmodSync(script, 0o755);
  const apps = join(w.env.XDG_DATA_HOME, "applications");
  mkdirSync(apps, { recursive: true });
  writeFileSync(
    join(apps, "mailer.desktop"),
    `[Desktop Entry]\nType=Application\nName=Mailer\nExec=${script} %u\nMimeType=x-scheme-handler/mailto;\n`,
  );
  writeFileSync(join(w.env.XDG_CONFIG_HOME, "mimeapps.list"), "[Default Applications]\nx-scheme-handler/mailto=mailer.desktop\n");
  return () => (existsSync(log) ? readFileSync(log, "utf8").split("\n").filter(Boolean) : []);
}

test("a mail link saved in the item editor opens with the desktop's mail program", async (t) => {
  const w = await World.create();
  t.after(() => w.close());
  const mailed = installMailHandler(w);
  const link = "mailto:someone@example.com?subject=Hello";
  w.writeStore({
    settings: { language: "en" },
    profile_data: {
      profiles: [{ id: "profile_1", name: "Home", tabs: [], items: [] }],
      activeProfileId: "profile_1",
      commonTabs: [{ id: "general", name: "General", icon: "LayoutGrid", iconType: "preset" }],
      commonItems: [],
      isIdSanitized: true,
    },
  });
  const d = await w.launch();
  await waitFor(() => w.visibleWindowsNamed("Lumarix").length === 1, { what: "the window" });
  await (await el(d, "edit-mode-toggle")).click();
  await waitFor(() => isEditMode(d), { what: "Edit Mode" });
  await addWidget(d, "url", async () => {
    await typeInto(d, "item-url", link);
    await typeInto(d, "item-title", "Write");
  });
  await (await el(d, "edit-mode-toggle")).click();
  await waitFor(async () => !(await isEditMode(d)), { what: "Edit Mode to end" });
  await (await el(d, "widget-card")).click();
  await waitFor(() => mailed().includes(link), { what: "the mail program to get the link" });
});
