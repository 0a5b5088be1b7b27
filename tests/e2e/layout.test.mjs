// What the user sees at the default window width: tooltips that stay out of
// the way, a header that stays while the board scrolls, and control labels
// that fit on one line in every language.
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

// The screen position of the middle of the first element matching `css`.
async function screenPoint(w, d, css) {
  const [id] = await waitFor(() => w.visibleWindowsNamed("Lumarix"), { what: "the window" });
  const out = w.x("xdotool", ["getwindowgeometry", "--shell", id]).out;
  const g = Object.fromEntries(out.split("\n").map((l) => l.split("=")).map(([k, v]) => [k, Number(v)]));
  const r = await d.executeScript(
    "const r = document.querySelector(arguments[0]).getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2];",
    css,
  );
  return [String(Math.round(g.X + r[0])), String(Math.round(g.Y + r[1]))];
}

// Windows of the program's display that GTK maps as tooltips.
function nativeTooltips(w) {
  const tree = w.x("xwininfo", ["-root", "-children"]).out;
  return [...tree.matchAll(/^\s+(0x[0-9a-f]+)/gm)]
    .map(([, id]) => id)
    .filter((id) => /IsViewable/.test(w.x("xwininfo", ["-id", id]).out))
    .filter((id) => /TOOLTIP/.test(w.x("xprop", ["-id", id, "_NET_WM_WINDOW_TYPE"]).out));
}

const shownTooltip = (d) =>
  d.executeScript(`const t = document.querySelector('[data-testid="title-tooltip"]');
    if (!t || t.style.visibility === "hidden") return null;
    const r = t.getBoundingClientRect();
    return { text: t.textContent, left: r.left, top: r.top, right: r.right, bottom: r.bottom };`);

const rectOf = (d, css) =>
  d.executeScript(
    "const r = document.querySelector(arguments[0]).getBoundingClientRect(); return { left: r.left, top: r.top, right: r.right, bottom: r.bottom };",
    css,
  );

const overlap = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;

test("a tooltip sits beside its control, is gone while its list is open, and lets clicks through", async (t) => {
  const w = await World.create();
  t.after(() => w.close());
  w.writeStore(twoProfiles("en"));
  const d = await w.launch();
  await el(d, "profile-selector");

  w.x("xdotool", ["mousemove", ...(await screenPoint(w, d, '[data-testid="profile-selector"]'))]);
  const tip = await waitFor(() => shownTooltip(d), { what: "the selector's tooltip" });
  assert.equal(tip.text, "Change Profile");
  assert.ok(!overlap(tip, await rectOf(d, '[data-testid="profile-selector"]')), "the tooltip covers its button");
  assert.deepEqual(nativeTooltips(w), [], "the web view shows a native tooltip too");

  // Open the list: the tooltip goes and stays away while the list is open.
  w.x("xdotool", ["click", "1"]);
  await el(d, "profile-dropdown");
  await waitFor(async () => (await shownTooltip(d)) === null, { what: "the tooltip to go" });

  // A click on an entry switches the profile and closes the list.
  w.x("xdotool", ["mousemove", ...(await screenPoint(w, d, '[data-profile-id="profile_2"] .profile-dropdown-name'))]);
  w.x("xdotool", ["click", "1"]);
  await waitFor(
    async () =>
      (await d.executeScript(
        "return !document.querySelector('[data-testid=\"profile-dropdown\"]') && document.querySelector('[data-testid=\"profile-selector\"]').textContent",
      )) === "Work",
    { what: "the switch to Work" },
  );
  assert.deepEqual(nativeTooltips(w), []);
});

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

  // Edit Mode on the common tab: the whole header shows, nothing cut. The
  // window's frame has its Edit Mode width from the first frame on (only its
  // colour fades): a width that grew over the fade would move the board by a
  // fraction of a pixel on every frame.
  await d.executeScript(`const app = document.querySelector('.app-container');
    new MutationObserver((changes, observer) => {
      if (!app.classList.contains('edit-mode')) return;
      observer.disconnect();
      requestAnimationFrame(() => (window.__frameWidth = getComputedStyle(app).borderTopWidth));
    }).observe(app, { attributes: true, attributeFilter: ['class'] });`);
  await (await el(d, "edit-mode-toggle")).click();
  await el(d, "add-item");
  await waitFor(() => d.executeScript("return window.__frameWidth !== undefined"), { what: "a frame in Edit Mode" });
  assert.equal(await d.executeScript("return window.__frameWidth"), "2px");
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
