// The tray: its clicks and its menu's Quit, through the tests' own watcher
// and through a desktop panel's status tray; and the memory the hidden
// program's processes give back while nobody looks.
import { test } from "node:test";
import assert from "node:assert/strict";
import { spawn, spawnSync } from "node:child_process";
import { mkdirSync, readdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { Key } from "selenium-webdriver";
import { World, waitFor, sleep } from "./harness.mjs";

const mainVisible = (w) => w.visibleWindowsNamed("Lumarix").length === 1;

test("the tray's left click toggles the window", async (t) => {
  const w = await World.create();
  t.after(() => w.close());
  await w.startSessionBus();
  await w.launch(["-m"]);
  await w.recordEvents(["window-visible", "window-hidden"]);
  await w.trayItem();
  w.x("xdotool", ["mousemove", "100", "100"]);
  w.trayActivate();
  await waitFor(() => mainVisible(w), { what: "the window to show" });
  w.trayActivate();
  await waitFor(() => !mainVisible(w), { what: "the window to hide" });
  assert.deepEqual((await w.events()).map(([n]) => n), ["window-visible", "window-hidden"]);
});

test("the tray's Quit ends the program with exit code 0", async (t) => {
  const w = await World.create();
  t.after(() => w.close());
  await w.startSessionBus();
  const program = w.spawnProgram([]);
  await w.trayItem();
  await waitFor(() => mainVisible(w), { what: "the window" });
  await waitFor(() => !/Memory: Calculating/.test(w.gdbus([
    "--dest", /registered (\S+)/.exec(w.watcherLog)[1], "--object-path", "/MenuBar",
    "--method", "com.canonical.dbusmenu.GetLayout", "--", "0", "-1", "[]",
  ]).out), { what: "the memory line", timeout: 12000 });
  await w.clickTrayMenu("Quit");
  const { code } = await program.exited;
  assert.equal(code, 0, program.output);
});

// The wake-ups of the program's memory-line thread so far: each round it
// runs ends in a sleep, which the kernel counts as a switch.
function memoryLineSwitches(pid) {
  const tasks = `/proc/${pid}/task`;
  for (const tid of readdirSync(tasks)) {
    if (readFileSync(`${tasks}/${tid}/comm`, "utf8").trim() !== "lmx-memory") continue;
    const status = readFileSync(`${tasks}/${tid}/status`, "utf8");
    return Number(/^voluntary_ctxt_switches:\s+(\d+)/m.exec(status)[1]);
  }
  throw new Error("no memory-line thread");
}

test("hidden, the memory line sleeps until a tray host is about to show the menu", async (t) => {
  const w = await World.create();
  t.after(() => w.close());
  await w.startSessionBus();
  await w.launch(["-m"]);
  const item = await w.trayItem();
  const menu = (method, ...args) =>
    w.gdbus(["--dest", item, "--object-path", "/MenuBar", "--method", `com.canonical.dbusmenu.${method}`, "--", ...args]);
  // The line is measured once at start.
  await waitFor(() => !/Memory: Calculating/.test(menu("GetLayout", "0", "-1", "[]").out), { what: "the memory line" });
  const [pid] = w.programPids();
  const asleep = memoryLineSwitches(pid);
  // Longer than the line's 5-s refresh: it does not run while nobody looks.
  await sleep(6500);
  assert.equal(memoryLineSwitches(pid), asleep, "the memory line ran while the window and the menu were hidden");
  assert.equal(menu("AboutToShow", "0").code, 0);
  await waitFor(() => memoryLineSwitches(pid) > asleep, { what: "a round of the memory line" });
  assert.match(menu("GetLayout", "0", "-1", "[]").out, /'label': <'RAM: ~\d+ MB \/ Commit: ~\d+ MB'>/);
});

// A desktop panel with its status tray alone, as a bar along the top of the
// screen: the tray owns the status-notifier watcher and draws the icons.
const PANEL_CONFIG = `<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=6;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="26"/>
      <property name="plugin-ids" type="array"><value type="int" value="1"/></property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="systray"/>
  </property>
</channel>
`;

async function startPanel(w) {
  const dir = join(w.env.XDG_CONFIG_HOME, "xfce4", "xfconf", "xfce-perchannel-xml");
  mkdirSync(dir, { recursive: true });
  writeFileSync(join(dir, "xfce4-panel.xml"), PANEL_CONFIG);
  w.procs.unshift(spawn("xfce4-panel", [], { env: w.env, stdio: "ignore" }));
  const items = () =>
    w.gdbus([
      "--dest", "org.kde.StatusNotifierWatcher", "--object-path", "/StatusNotifierWatcher",
      "--method", "org.freedesktop.DBus.Properties.Get", "org.kde.StatusNotifierWatcher", "RegisteredStatusNotifierItems",
    ]);
  await waitFor(() => items().code === 0, { what: "the panel's status-notifier watcher" });
  return () => /'([^'/]+)/.exec(items().out)?.[1];
}

test("in a desktop panel's tray, a right click measures the sleeping memory line for the menu and a left click shows the window", async (t) => {
  const w = await World.create();
  t.after(() => w.close());
  await w.startSessionBus({ watcher: false });
  const registered = await startPanel(w);
  await w.launch(["-m"]);
  const item = await waitFor(registered, { what: "the tray item in the panel" });
  const layout = () =>
    w.gdbus(["--dest", item, "--object-path", "/MenuBar", "--method", "com.canonical.dbusmenu.GetLayout", "--", "0", "-1", "[]"]).out;
  await waitFor(() => !/Memory: Calculating/.test(layout()), { what: "the memory line" });
  const [pid] = w.programPids();
  const asleep = memoryLineSwitches(pid);
  // The icon is the panel's only one, at its left end. Until the panel has
  // drawn it, a click finds nothing and is made again.
  await waitFor(
    () => {
      if (memoryLineSwitches(pid) > asleep) return true;
      w.x("xdotool", ["key", "Escape", "mousemove", "13", "13", "click", "3"]);
      return false;
    },
    { interval: 2000, timeout: 30000, what: "a round of the memory line when the panel opens the menu" },
  );
  assert.match(layout(), /'label': <'RAM: ~\d+ MB \/ Commit: ~\d+ MB'>/);
  w.x("xdotool", ["key", "Escape"]);
  assert.equal(mainVisible(w), false);
  w.x("xdotool", ["mousemove", "13", "13", "click", "1"]);
  await waitFor(() => mainVisible(w), { what: "the window shown by the panel's left click" });
});

// The web process's own dirty pages (what it wrote and holds alone), in MB.
function webProcessDirty(programPid) {
  const r = spawnSync("pgrep", ["-P", String(programPid), "-x", "WebKitWebProces"], { encoding: "utf8" });
  const pid = (r.stdout ?? "").trim().split("\n")[0];
  if (!pid) return NaN;
  const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, "utf8");
  return Number(/^Private_Dirty:\s+(\d+) kB/m.exec(rollup)[1]) / 1024;
}

test("a while after its page loaded and after a profile switch, the web process gives memory back and the page keeps working; the host loads no OpenGL driver", async (t) => {
  const w = await World.create();
  t.after(() => w.close());
  const items = Array.from({ length: 120 }, (_, i) => ({
    id: `item_${i}`, tabId: "general", x: i % 6, y: Math.floor(i / 6), w: 1, h: 1,
    type: "text", title: `Note ${i}`, textContent: `Snippet ${i}`, textAction: "copy",
  }));
  w.writeStore({
    settings: { language: "en" },
    profile_data: {
      profiles: [
        { id: "profile_1", name: "Home", tabs: [], items: [] },
        { id: "profile_2", name: "Work", tabs: [], items: [] },
      ],
      activeProfileId: "profile_1",
      commonTabs: [{ id: "general", name: "General", icon: "LayoutGrid", iconType: "preset" }],
      commonItems: items,
      isIdSanitized: true,
    },
  });
  const d = await w.launch();
  const [pid] = w.programPids();
  let peak = 0;
  await waitFor(
    () => {
      peak = Math.max(peak, webProcessDirty(pid) || 0);
      return /\[LMX\] page memory released \(\d+ ms\)/.test(w.driverLog);
    },
    { what: "the release", timeout: 60000 },
  );
  assert.doesNotMatch(w.driverLog, /memory cannot be released|no memory release of its own/);
  const released = webProcessDirty(pid);
  assert.ok(released < peak - 2, `web process dirty ${peak.toFixed(1)} MB before, ${released.toFixed(1)} MB after`);
  // The host draws nothing with OpenGL and maps no driver for it (vendor library, DRI driver).
  const drivers = (p) => [...new Set(readFileSync(`/proc/${p}/maps`, "utf8").match(/\S*(libEGL_|libGLX_|_dri\.so)\S*/g) ?? [])];
  assert.deepEqual(drivers(pid), [], "OpenGL drivers mapped by the host");

  // Another profile shown is a large change: released again once nobody touches the window.
  const releases = () => (w.driverLog.match(/\[LMX\] page memory released/g) ?? []).length;
  assert.equal(releases(), 1);
  await d.executeScript("document.querySelector('[data-testid=\"profile-selector\"]').click()");
  await waitFor(() => d.executeScript("return document.querySelectorAll('[data-testid=\"profile-row\"]').length === 2"), { what: "the profile list" });
  await d.executeScript("document.querySelector('[data-testid=\"profile-row\"][data-profile-id=\"profile_2\"]').click()");
  await waitFor(() => d.executeScript("return document.querySelector('[data-testid=\"profile-selector\"]').textContent.includes('Work')"), { what: "the Work profile shown" });
  await waitFor(() => releases() === 2, { what: "the release after the profile switch", timeout: 60000 });

  // The script compiled again on demand, the lazily loaded editing grid fetched again.
  await d.actions().keyDown(Key.CONTROL).sendKeys("e").keyUp(Key.CONTROL).perform();
  await waitFor(() => d.executeScript("return document.querySelector('.app-container').classList.contains('edit-mode')"), { what: "Edit Mode" });
  await waitFor(() => d.executeScript("return document.querySelectorAll('.edit-grid [data-testid=\"widget-card\"]').length > 0"), {
    what: "the cards on the editing grid",
  });
});
