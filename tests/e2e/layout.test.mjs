// What the user sees at the default window width: a header that stays while
// the board scrolls, and control labels that fit on one line in every
// language.
import { test } from "node:test";
import assert from "node:assert/strict";
import { By, until } from "selenium-webdriver";
import { World, waitFor } from "./harness.mjs";

const LANGUAGES = ["en", "ja", "de", "es", "fr", "ko", "pt", "vi", "zh-hans", "zh-hant"];

const twoProfiles = (language) => ({
  settings: { language },
  profile_data: {
    profiles: [
      { id: "profile_1", name: "Profile 1: Default", tabs: [], items: [] },
      { id: "profile_2", name: "Work", tabs: [], items: [] },
    ],
    activeProfileId: "profile_1",
    commonTabs: [{ id: "general", name: "General", icon: "LayoutGrid", iconType: "preset" }],
    commonItems: [],
    isIdSanitized: true,
  },
});

async function el(d, testid) {
  return d.wait(until.elementLocated(By.css(`[data-testid="${testid}"]`)), 10000);
}

const rectOf = (d, css) =>
  d.executeScript(
    "const r = document.querySelector(arguments[0]).getBoundingClientRect(); return { left: r.left, top: r.top, right: r.right, bottom: r.bottom };",
    css,
  );

// Every button, key chip and chip row of the page whose label takes more than
// one line, does not fit inside it, or sticks out of the settings page or the
// header, described for the failure message.
const WRAPPED_LABELS = `
  const lines = (el) => {
    const rects = [];
    const walker = document.createTreeWalker(el, NodeFilter.SHOW_TEXT);
    for (let n = walker.nextNode(); n; n = walker.nextNode()) {
      if (!n.textContent.trim()) continue;
      const range = document.createRange();
      range.selectNodeContents(n);
      rects.push(...[...range.getClientRects()].filter((r) => r.width > 0));
    }
    rects.sort((a, b) => a.top - b.top);
    let count = 0, bottom = -Infinity;
    for (const r of rects) {
      if (r.top >= bottom - 1) { count++; bottom = r.bottom; } else bottom = Math.max(bottom, r.bottom);
    }
    return count;
  };
  const controls = document.querySelectorAll(
    ".app-container button, .shortcut-key-badge, .shortcut-recorder-box .shortcut-keys-display");
  return [...controls]
    .filter((el) => el.getClientRects().length > 0)
    .filter((el) => {
      const area = el.closest(".settings-panel, .content-header");
      const beyond = area && el.getBoundingClientRect().right > area.getBoundingClientRect().right + 1;
      return lines(el) > 1 || el.scrollWidth > el.clientWidth + 1 || beyond;
    })
    .map((el) => el.className + ": " + JSON.stringify(el.textContent.trim()));`;

test("at the default width the header stays while the board scrolls, and no control label wraps in any language", async (t) => {
  const w = await World.create();
  t.after(() => w.close());
  w.writeStore(twoProfiles("en"));
  const d = await w.launch();
  await el(d, "profile-selector");
  assert.equal(await d.executeScript("return window.innerWidth"), 540);

  // Edit Mode on the common tab: the whole header shows, nothing cut.
  await (await el(d, "edit-mode-toggle")).click();
  await el(d, "add-item");
  assert.deepEqual(await d.executeScript(WRAPPED_LABELS), []);
  assert.equal(
    await d.executeScript("const h = document.querySelector('.content-title'); return h.scrollWidth <= h.clientWidth"),
    true,
    "the title is cut",
  );

  // The board is wider than the main area: only its own container scrolls.
  await waitFor(
    () => d.executeScript("const g = document.querySelector('.grid-container'); return g.scrollWidth > g.clientWidth"),
    { what: "the board to be laid out wider than the main area" },
  );
  const header = await rectOf(d, ".content-header");
  const scrolled = await d.executeScript(`const main = document.querySelector('.main-content');
    const grid = document.querySelector('.grid-container');
    grid.scrollLeft = 400; main.scrollLeft = 400;
    return [grid.scrollLeft > 0, main.scrollLeft];`);
  assert.deepEqual(scrolled, [true, 0]);
  assert.deepEqual(await rectOf(d, ".content-header"), header);

  // The settings page in each language.
  await (await el(d, "settings-tab")).click();
  await el(d, "settings-language");
  for (const language of LANGUAGES) {
    const before = await d.executeScript("return document.querySelector('.settings-panel').innerText");
    await d.findElement(By.css(`[data-testid="settings-language"] option[value="${language}"]`)).click();
    if (language !== "en") {
      await waitFor(
        async () => (await d.executeScript("return document.querySelector('.settings-panel').innerText")) !== before,
        { what: `the texts in ${language}` },
      );
    }
    assert.deepEqual(await d.executeScript(WRAPPED_LABELS), [], `in ${language}`);
  }
});
