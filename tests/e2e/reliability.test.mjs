// Starts from hostile files and hostile outside text: the program must come
// up, keep what it can of the user's data and tell where the rest is kept.
import { test } from "node:test";
import assert from "node:assert/strict";
import { spawn, spawnSync } from "node:child_process";
import { copyFileSync, existsSync, mkdirSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { createServer } from "node:http";
import { join } from "node:path";
import { By, until } from "selenium-webdriver";
import { BIN, World, waitFor } from "./harness.mjs";

const mainVisible = (w) => w.visibleWindowsNamed("Lumarix").length >= 1;

// A process id that names no process any more.
function deadPid() {
  const r = spawnSync("/bin/sh", ["-c", "echo $$"], { encoding: "utf8" });
  return Number(r.stdout.trim());
}

test("hostile files at start: the board and the settings page come up, unreadable data is kept aside", async (t) => {
  const w = await World.create();
  t.after(() => w.close());
  mkdirSync(w.dataDir, { recursive: true });
  const fifo = join(w.root, "picture.png");
  assert.equal(spawnSync("mkfifo", [fifo]).status, 0);
  const item = (id, x, fields) => ({ id, tabId: "general", type: "text", title: id, x, y: 0, w: 1, h: 1, ...fields });
  const profileData = {
    profiles: [
      null,
      { id: 7, name: "number as id", tabs: [], items: [] },
      {
        id: "profile_1",
        name: { text: "object as name" },
        tabs: [null, { id: "tab_1", name: ["list as name"] }],
        items: [null, { id: 3, tabId: "tab_1", type: "text" }],
      },
    ],
    activeProfileId: "profile_1",
    commonTabs: [{ id: "general", name: "General", icon: "LayoutGrid" }],
    commonItems: [
      item("item_settings", 0, { type: "action", title: "Open settings", actionType: "open-settings" }),
      item("item_picture", 1, { type: "image", title: "FIFO", targetPath: fifo, preloadImage: true }),
      null,
    ],
    isIdSanitized: true,
  };
  w.writeStore({
    settings: {
      language: "en",
      globalShortcut: 5,
      inAppShortcuts: { close: 7, undo: "Control+KeyZ" },
      windowSize: "fixed",
      fixedWindowWidth: 1,
      fixedWindowHeight: 1,
      activeMemoryTrimIntervalMinutes: 0.00001,
    },
    profile_data: profileData,
  });
  writeFileSync(
    join(w.dataDir, ".window-state.json"),
    JSON.stringify({ main: { x: 10, y: 10, width: 540, height: 960, maximized: "yes", fullscreen: 1 } }),
  );
  const stale = join(w.dataDir, `store.json.tmp-${deadPid()}`);
  writeFileSync(stale, '{"settings": {"half');

  const d = await w.launch();
  await waitFor(() => mainVisible(w), { what: "the window" });
  const card = (id) => d.wait(until.elementLocated(By.css(`[data-testid="widget-card"][data-item-id="${id}"]`)), 15000);
  await card("item_picture");
  assert.equal(existsSync(stale), false, "the stale temporary file is removed");

  // The window keeps a usable size instead of the stored 1 x 1.
  const [id] = w.visibleWindowsNamed("Lumarix");
  const size = w.x("xdotool", ["getwindowgeometry", "--shell", id]).out;
  assert.ok(Number(/WIDTH=(\d+)/.exec(size)[1]) >= 300, size);
  assert.ok(Number(/HEIGHT=(\d+)/.exec(size)[1]) >= 200, size);

  // What could not be read is kept in the store, and the user is told.
  const stored = () => JSON.parse(readFileSync(w.storePath, "utf8"));
  const keptKey = await waitFor(() => Object.keys(stored()).find((k) => k.startsWith("profile_data.unreadable-")), {
    what: "the kept copy",
  });
  assert.deepEqual(stored()[keptKey], profileData);
  // So are the settings of the wrong type: a notice for each.
  const keptSettings = Object.keys(stored()).find((k) => k.startsWith("settings.unreadable-"));
  assert.equal(stored()[keptSettings].globalShortcut, 5);
  assert.equal(stored().settings.globalShortcut, "Control+Shift+Space");
  await waitFor(() => w.visibleWindowsNamed("Lumarix - Warning").length === 2, { what: "the notices" });

  // The settings page opens and offers what it can.
  await (await card("item_settings")).click();
  const panel = await d.wait(until.elementLocated(By.css('[data-testid="settings-panel"]')), 10000);
  assert.equal((await panel.findElements(By.css('[data-testid="part-error"]'))).length, 0);
  assert.ok(await d.findElement(By.css('[data-testid="settings-show-on-startup"]')));
  // The program still answers.
  assert.deepEqual(await w.invoke("is_directory", { path: "/" }), { ok: true, value: true });
});

test("outside text that is not UTF-8 and a runtime folder too long for a socket", async (t) => {
  const w = await World.create();
  t.after(() => w.close());
  // A runtime folder path longer than a socket address holds.
  const runtime = join(w.root, "r".repeat(110));
  mkdirSync(runtime, { recursive: true, mode: 0o700 });
  w.env.XDG_RUNTIME_DIR = runtime;
  w.env.TMPDIR = join(w.root, "tmp");
  mkdirSync(w.env.TMPDIR, { mode: 0o700 });

  await w.launch(["-m"]);
  await w.recordEvents(["shortcut-activated", "already-running"]);
  await w.invoke("update_global_shortcut", { shortcut: "Control+Shift+Space" });

  // Another GTK program whose file name is not UTF-8 is in front.
  const dir = join(w.root, "bin");
  mkdirSync(dir);
  copyFileSync("/usr/bin/python3", Buffer.from(`${dir}/py-\xff\xfe`, "latin1"));
  spawnSync("chmod", ["-R", "755", dir]);
  const gtk =
    "import gi; gi.require_version('Gtk', '3.0'); from gi.repository import Gtk; " +
    "w = Gtk.Window(title='other'); w.show(); Gtk.main()";
  const other = spawn("/bin/sh", ["-c", `exec "${dir}"/py-* -c "${gtk}"`], { env: w.env, stdio: "ignore" });
  t.after(() => other.kill());
  const [otherId] = await waitFor(() => w.visibleWindowsNamed("other").length && w.visibleWindowsNamed("other"), {
    what: "the other program",
  });
  w.x("xdotool", ["windowactivate", "--sync", otherId]);
  w.x("xdotool", ["key", "ctrl+shift+space"]);
  await waitFor(() => mainVisible(w), { what: "the window to show" });
  const named = await waitFor(async () => (await w.events()).find(([n]) => n === "shortcut-activated"), {
    what: "shortcut-activated",
  });
  assert.equal(named[1], "py-\uFFFD\uFFFD");

  // A second launch from a folder and with an argument that are not UTF-8.
  const folder = Buffer.from(`${w.root}/d\xe9`, "latin1");
  mkdirSync(folder);
  const second = spawn("/bin/sh", ["-c", `cd "${w.root}"/d* && exec "$0" "$(printf 'caf\\351')"`, BIN], {
    env: w.env,
    stdio: "ignore",
  });
  const exit = await new Promise((resolve) => second.on("exit", (code) => resolve(code)));
  assert.equal(exit, 0);
  await waitFor(async () => (await w.events()).some(([n]) => n === "already-running"), { what: "already-running" });
  assert.equal(w.programPids().length, 1);
  assert.ok(readdirSync(w.env.TMPDIR).some((n) => n.startsWith("app.lumarix.lmx-")));
});

test("an update document declaring 1 GiB is refused before its body is downloaded", async (t) => {
  const w = await World.create();
  t.after(() => w.close());
  // The server sends 1 MiB every 100 ms while the reader takes it (the whole
  // document would take 100 s) and notes how much went out before the
  // connection was closed. The web engine reads the body ahead of the page
  // (the page decides only when it gets the headers), so a slow machine
  // must not make the page's decision come after half of it.
  const chunk = Buffer.alloc(1 << 20, 0x20);
  const sent = { bytes: 0, closed: false };
  const server = createServer((req, res) => {
    res.writeHead(200, {
      "Content-Type": "application/json",
      "Content-Length": String(2 ** 30),
      "Access-Control-Allow-Origin": "*",
    });
    const timer = setInterval(() => {
      if (sent.bytes >= 2 ** 30) return res.end();
      if (res.writableNeedDrain) return;
      sent.bytes += chunk.length;
      res.write(chunk);
    }, 100);
    res.on("close", () => {
      clearInterval(timer);
      sent.closed = true;
    });
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  t.after(() => server.close());
  w.env.LMX_UPDATE_URL = `http://127.0.0.1:${server.address().port}/version.json`;
  w.writeStore({ settings: { language: "en" } });

  const d = await w.launch();
  await d.wait(until.elementLocated(By.css('[data-testid="widget-card"]')), 15000);
  await waitFor(() => sent.closed, { timeout: 60000, what: "the download to be stopped" });
  assert.ok(sent.bytes < 2 ** 29, `${sent.bytes} bytes were sent`);
  assert.deepEqual(await w.invoke("is_directory", { path: "/" }), { ok: true, value: true });
});

test("a widget of 1e9 × 1e9 cells: the board shows, and a killed web process brings the page back", async (t) => {
  const w = await World.create();
  t.after(() => w.close());
  const item = (id, x, y, size) => ({ id, tabId: "general", type: "text", title: id, x, y, ...size });
  w.writeStore({
    settings: { language: "en", checkForUpdates: false },
    profile_data: {
      profiles: [{ id: "profile_1", name: "Home", tabs: [], items: [] }],
      activeProfileId: "profile_1",
      commonTabs: [{ id: "general", name: "General", icon: "LayoutGrid" }],
      commonItems: [item("item_huge", 0, 0, { w: 1e9, h: 1e9 }), item("item_far", 1e12, 1e12, { w: 1, h: 1 })],
      isIdSanitized: true,
    },
  });
  const d = await w.launch();
  const card = (id) => d.wait(until.elementLocated(By.css(`[data-testid="widget-card"][data-item-id="${id}"]`)), 15000);
  await card("item_huge");
  // The grid holds no more than its most columns.
  const columns = await d.executeScript(
    "return getComputedStyle(document.querySelector('.static-grid')).gridTemplateColumns.split(' ').length",
  );
  assert.ok(columns <= 200, `${columns} columns`);

  // The web process dies: the page comes back in a new one. (WebDriver ends
  // its session with the page; the page's start-up writes the guide's sample
  // picture when it is missing, which tells that it ran again.)
  const picture = join(w.dataDir, "lmx_icon.png");
  await waitFor(() => existsSync(picture), { what: "the sample picture" });
  rmSync(picture);
  const [pid] = w.programPids();
  const webProcesses = () =>
    w
      .x("pgrep", ["-P", String(pid)])
      .out.split("\n")
      .filter((p) => p && readFileSync(`/proc/${p}/comm`, "utf8").startsWith("WebKitWebProces"));
  const [web] = webProcesses();
  assert.ok(web, "a web process");
  process.kill(Number(web), "SIGKILL");
  await waitFor(() => webProcesses().some((p) => p !== web), { what: "a new web process" });
  await waitFor(() => existsSync(picture), { timeout: 30000, what: "the page to start again" });
});
