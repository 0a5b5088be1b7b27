import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { By, until } from "selenium-webdriver";
import { World, waitFor, sleep } from "./harness.mjs";

const ARTIFACTS = new URL("./artifacts/", import.meta.url).pathname;

async function el(d, testid, extra = "") {
  return d.wait(until.elementLocated(By.css(`[data-testid="${testid}"]${extra}`)), 10000);
}

async function tabIds(d) {
  return d.executeScript(
    "return [...document.querySelectorAll('[data-testid=\"sidebar-tab\"]')].map((e) => e.dataset.tabId)",
  );
}

// The profile selector lives on the common tab.
async function openGeneral(d) {
  await (await el(d, "sidebar-tab", '[data-tab-id="general"]')).click();
}

async function profileNames(d) {
  await openGeneral(d);
  await (await el(d, "profile-selector")).click();
  await el(d, "profile-dropdown");
  const names = await d.executeScript(
    "return [...document.querySelectorAll('[data-testid=\"profile-row\"]')].map((e) => e.textContent.trim())",
  );
  await d.executeScript("document.activeElement && document.activeElement.blur()");
  await (await el(d, "profile-selector")).click();
  return names;
}

test("first launch shows the guide; tabs and profiles made after leaving it survive a restart", async (t) => {
  const w = await World.create();
  t.after(() => w.close());
  let d = await w.launch();
  await waitFor(() => w.visibleWindowsNamed("Lumarix").length === 1, { what: "the window" });
  const active = await el(d, "sidebar-tab", ".active");
  assert.equal(await active.getAttribute("data-tab-id"), "guide_tab");
  await sleep(300);
  w.screenshot(`${ARTIFACTS}first-launch.png`);

  // Leave the guide: the user's own board with its common tab.
  await (await el(d, "guide-return")).click();
  await waitFor(async () => (await tabIds(d)).join() === "general", { what: "the user's tabs" });

  // Right-click the tab: native menu, Duplicate Tab > Current Profile (...).
  const general = await el(d, "sidebar-tab", '[data-tab-id="general"]');
  await d.actions().contextClick(general).perform();
  await sleep(600);
  w.x("xdotool", ["key", "Down", "Down", "Right", "Return"]);
  await waitFor(async () => (await tabIds(d)).length === 2, { what: "the copied tab" });
  const copy = (await tabIds(d))[1];

  // Add a profile through the web view's own prompt.
  await openGeneral(d);
  await (await el(d, "profile-selector")).click();
  await (await el(d, "profile-add")).click();
  const prompt = await d.wait(until.alertIsPresent(), 5000);
  await prompt.sendKeys("Work");
  await prompt.accept();
  await waitFor(async () => (await d.executeScript(
    "return document.body.textContent.includes('Work')",
  )), { what: "the new profile" });
  // Stored before the program is ended: an end by signal does not wait for
  // a change the page has not handed over yet.
  await waitFor(
    () => JSON.parse(readFileSync(w.storePath, "utf8")).profile_data.profiles.some((p) => p.name === "Work"),
    { what: "the new profile in the store" },
  );

  await w.stopProgram();
  d = await w.launch();
  await el(d, "sidebar-tab");
  // The new profile is active now; its board has only the common tab.
  const names = await waitFor(async () => {
    const n = await profileNames(d);
    return n.length === 2 && n;
  }, { what: "both profiles after the restart" });
  assert.ok(names.some((n) => n.includes("Work")), names.join());
  // Back on the first profile, the copied tab is there.
  await (await el(d, "profile-selector")).click();
  await (await el(d, "profile-row", '[data-profile-id="profile_1"]')).click();
  await waitFor(async () => (await tabIds(d)).includes(copy), { what: "the copied tab after the restart" });
});

test("deleting a profile asks first, and a declined confirmation keeps it", async (t) => {
  const w = await World.create();
  t.after(() => w.close());
  w.writeStore({
    settings: { language: "en" },
    profile_data: {
      profiles: [
        { id: "profile_1", name: "Home", tabs: [], items: [] },
        { id: "profile_2", name: "Work", tabs: [], items: [] },
      ],
      activeProfileId: "profile_1",
      commonTabs: [{ id: "general", name: "General", icon: "LayoutGrid", iconType: "preset" }],
      commonItems: [],
      isIdSanitized: true,
    },
  });
  const d = await w.launch();
  await waitFor(() => w.visibleWindowsNamed("Lumarix").length === 1, { what: "the window" });
  await (await el(d, "profile-selector")).click();
  const del = await el(d, "profile-delete", "");
  await d.executeScript("arguments[0].click()", del);
  const box = await waitFor(() => w.visibleWindowsNamed("Lumarix - Confirm")[0], { what: "the confirmation box" });
  w.x("xdotool", ["windowactivate", "--sync", box]);
  w.x("xdotool", ["key", "Escape"]);
  await sleep(800);
  const stored = await w.invoke("plugin:store|load", { path: "store.json" });
  const got = await w.invoke("plugin:store|get", { rid: stored.value.rid, key: "profile_data" });
  assert.deepEqual(got.value[0].profiles.map((p) => p.name), ["Home", "Work"]);
});

test("the transparency setting changes the page container's background", async (t) => {
  const backgrounds = {};
  for (const transparency of [true, false]) {
    const w = await World.create();
    t.after(() => w.close());
    w.writeStore({ settings: { enableTransparency: transparency } });
    // Shown: a hidden web view does not run the container's transition.
    const d = await w.launch();
    const container = await d.wait(until.elementLocated(By.css(".app-container")), 10000);
    await sleep(800);
    backgrounds[transparency] = await d.executeScript("return getComputedStyle(arguments[0]).backgroundColor", container);
    await w.close();
  }
  const alpha = (c) => {
    const m = /rgba?\(([^)]+)\)/.exec(c);
    const parts = m ? m[1].split(",").map(Number) : [];
    return parts.length === 4 ? parts[3] : 1;
  };
  assert.notEqual(backgrounds.true, backgrounds.false);
  assert.ok(alpha(backgrounds.true) < 1, backgrounds.true);
  assert.equal(alpha(backgrounds.false), 1, backgrounds.false);
});
