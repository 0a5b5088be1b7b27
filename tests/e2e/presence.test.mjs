import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { existsSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { World, waitFor, sleep } from "./harness.mjs";

const mainVisible = (w) => w.visibleWindowsNamed("Lumarix").length === 1;

function geometry(w, id) {
  const out = w.x("xdotool", ["getwindowgeometry", "--shell", id]).out;
  return Object.fromEntries(out.split("\n").map((l) => l.split("=")).map(([k, v]) => [k, Number(v)]));
}

test("starts shown: mapped, without decorations, centred on the monitor under the cursor", async (t) => {
  const w = await World.create();
  t.after(() => w.close());
  w.x("xdotool", ["mousemove", "100", "100"]);
  await w.launch();
  const [id] = await waitFor(() => mainVisible(w) && w.visibleWindowsNamed("Lumarix"), { what: "the window" });
  assert.match(w.x("xprop", ["-id", id, "_MOTIF_WM_HINTS"]).out, /= 0x2, 0x0/);
  const g = geometry(w, id);
  assert.deepEqual([g.WIDTH, g.HEIGHT], [540, 960]);
  assert.deepEqual([g.X, g.Y], [(1920 - 540) / 2, (1080 - 960) / 2]);
  assert.deepEqual(await w.invoke("plugin:window|is_visible"), { ok: true, value: true });
  assert.match(w.driverLog, /\[LMX\] Main window shown on startup/);
});

test("a shown window given its fixed size again is centred by that size, not its previous one", async (t) => {
  const w = await World.create();
  t.after(() => w.close());
  w.writeStore({ settings: { windowSize: "fixed", fixedWindowWidth: 700, fixedWindowHeight: 500, displayPosition: "center" } });
  w.x("xdotool", ["mousemove", "100", "100"]);
  await w.launch();
  const [id] = await waitFor(() => mainVisible(w) && w.visibleWindowsNamed("Lumarix"), { what: "the window" });
  const placed = () => {
    const g = geometry(w, id);
    return [g.X, g.Y, g.WIDTH, g.HEIGHT].join(",");
  };
  const centred = [(1920 - 700) / 2, (1080 - 500) / 2, 700, 500].join(",");
  await waitFor(() => placed() === centred, { what: "the centred window" }).catch(() => assert.equal(placed(), centred));

  // Resized while shown; showing it again applies the fixed size and
  // centres it by that size.
  assert.deepEqual(await w.invoke("plugin:window|set_size", { width: 540, height: 960 }), { ok: true, value: null });
  await waitFor(() => geometry(w, id).WIDTH === 540, { what: "the other size" });
  const second = w.spawnProgram();
  assert.equal((await second.exited).code, 0, second.output);
  await waitFor(() => placed() === centred, { what: "the centred window" }).catch(() => assert.equal(placed(), centred));
});

for (const how of ["--minimized", "--hidden", "-m", "setting"]) {
  test(`starts hidden (${how})`, async (t) => {
    const w = await World.create();
    t.after(() => w.close());
    if (how === "setting") w.writeStore({ settings: { showWindowOnStartup: false } });
    await w.launch(how === "setting" ? [] : [how]);
    await waitFor(() => w.driverLog.includes("[LMX] Started in background/hidden mode"), { what: "the log line" });
    await sleep(500);
    assert.equal(mainVisible(w), false);
    assert.deepEqual(await w.invoke("plugin:window|is_visible"), { ok: true, value: false });
  });
}

test("the global shortcut shows and hides the window; holding it keeps the window shown", async (t) => {
  const w = await World.create();
  t.after(() => w.close());
  await w.launch(["-m"]);
  await w.recordEvents(["window-visible", "window-hidden", "shortcut-activated"]);
  assert.deepEqual(await w.invoke("update_global_shortcut", { shortcut: "Control+Shift+Space" }), { ok: true, value: null });
  assert.match(w.driverLog, /\[LMX\] Shortcut updated to: Control\+Shift\+Space/);

  w.x("xdotool", ["key", "ctrl+shift+space"]);
  await waitFor(() => mainVisible(w), { what: "the window to show" });
  w.x("xdotool", ["key", "ctrl+shift+space"]);
  await waitFor(() => !mainVisible(w), { what: "the window to hide" });

  // A held shortcut is one press: the window shows and stays.
  w.x("xdotool", ["keydown", "ctrl+shift+space"]);
  await waitFor(() => mainVisible(w), { what: "the window to show" });
  await sleep(800);
  w.x("xdotool", ["keyup", "space"]);
  w.x("xdotool", ["keyup", "ctrl+shift"]);
  await sleep(500);
  assert.equal(mainVisible(w), true);

  const names = (await w.events()).map(([n]) => n);
  assert.deepEqual(names, ["window-visible", "window-hidden", "window-visible"]);

  // An empty shortcut unregisters: the keys do nothing any more.
  assert.deepEqual(await w.invoke("update_global_shortcut", { shortcut: "" }), { ok: true, value: null });
  w.x("xdotool", ["key", "ctrl+shift+space"]);
  await sleep(600);
  assert.equal(mainVisible(w), true);
  const bad = await w.invoke("update_global_shortcut", { shortcut: "Control+Shift+Nope" });
  assert.deepEqual(bad, { ok: false, error: 'Invalid shortcut format: UnsupportedKey("Nope")' });
});

test("the shortcut names the program that was in front", async (t) => {
  const w = await World.create();
  t.after(() => w.close());
  await w.launch(["-m"]);
  await w.recordEvents(["shortcut-activated", "window-visible"]);
  await w.invoke("update_global_shortcut", { shortcut: "Control+Shift+Space" });
  const { readlinkSync } = await import("node:fs");
  const { basename } = await import("node:path");
  // Another GTK program (it names its process on its window).
  const other = spawn(
    "/usr/bin/python3",
    ["-c", "import gi; gi.require_version('Gtk', '3.0'); from gi.repository import Gtk; w = Gtk.Window(title='other'); w.show(); Gtk.main()"],
    { env: w.env, stdio: "ignore" },
  );
  t.after(() => other.kill());
  const [id] = await waitFor(() => w.visibleWindowsNamed("other").length && w.visibleWindowsNamed("other"), {
    what: "the other program",
  });
  w.x("xdotool", ["windowactivate", "--sync", id]);
  await sleep(300);
  w.x("xdotool", ["key", "ctrl+shift+space"]);
  await waitFor(() => mainVisible(w), { what: "the window to show" });
  const events = await waitFor(async () => {
    const e = await w.events();
    return e.length >= 2 && e;
  }, { what: "the events" });
  assert.deepEqual(events.slice(0, 2), [
    ["shortcut-activated", basename(readlinkSync(`/proc/${other.pid}/exe`))],
    ["window-visible", null],
  ]);
});

test("a program whose window names no process (xmessage) is listed and recognised in front", async (t) => {
  const w = await World.create();
  t.after(() => w.close());
  w.writeStore({
    settings: { language: "en" },
    profile_data: {
      profiles: [
        {
          id: "profile_1",
          name: "Home",
          tabs: [{ id: "tab_msg", name: "Messages", icon: "Folder", associatedProcess: "xmessage" }],
          items: [],
        },
      ],
      activeProfileId: "profile_1",
      commonTabs: [{ id: "general", name: "General", icon: "LayoutGrid", iconType: "preset" }],
      commonItems: [],
      isIdSanitized: true,
    },
  });
  const d = await w.launch(["-m"]);
  await w.invoke("update_global_shortcut", { shortcut: "Control+Shift+Space" });
  const { readlinkSync } = await import("node:fs");
  const message = spawn("xmessage", ["-title", "Note for LMX", "hello"], { env: w.env, stdio: "ignore" });
  t.after(() => message.kill());
  const [id] = await waitFor(() => w.visibleWindowsNamed("Note for LMX").length && w.visibleWindowsNamed("Note for LMX"), {
    what: "the xmessage window",
  });
  assert.match(w.x("xprop", ["-id", id, "_NET_WM_PID"]).out, /not found/);

  const listed = await w.invoke("get_running_applications");
  assert.ok(listed.ok);
  assert.deepEqual(
    listed.value.filter((a) => a.title === "Note for LMX"),
    [{ process_name: "xmessage", title: "Note for LMX", exe_path: readlinkSync(`/proc/${message.pid}/exe`) }],
  );

  const activeTab = () =>
    d.executeScript("return document.querySelector('[data-testid=\"sidebar-tab\"].active')?.dataset.tabId ?? null");
  assert.notEqual(await activeTab(), "tab_msg");
  w.x("xdotool", ["windowactivate", "--sync", id]);
  await waitFor(() => w.x("xdotool", ["getactivewindow"]).out === id, { what: "xmessage in front" });
  w.x("xdotool", ["key", "ctrl+shift+space"]);
  await waitFor(() => mainVisible(w), { what: "the window to show" });
  await waitFor(async () => (await activeTab()) === "tab_msg", { what: "the xmessage tab to open" });
});

test("a second launch shows the hidden window and the page hears window-visible then already-running", async (t) => {
  const w = await World.create();
  t.after(() => w.close());
  await w.launch(["--hidden"]);
  await w.recordEvents(["window-visible", "already-running"]);
  const second = w.spawnProgram(["--minimized"]);
  assert.equal((await second.exited).code, 0, second.output);
  await waitFor(() => mainVisible(w), { what: "the window to show" });
  const events = await waitFor(async () => {
    const e = await w.events();
    return e.length >= 2 && e;
  }, { what: "the events" });
  assert.deepEqual(events, [
    ["window-visible", null],
    ["already-running", null],
  ]);
});

// Each argument of this launch is 4 bytes, written as 21 in the hand-over
// (control characters are escaped): 2 MB in all, once more than the running
// copy read, and the launch ended with 0 as if it had been taken.
test("a second launch with 100,000 arguments hands them over; one the running copy does not take fails and says why", async (t) => {
  const w = await World.create();
  t.after(() => w.close());
  await w.launch(["--hidden"]);
  await w.recordEvents(["already-running"]);
  const second = w.spawnProgram(Array.from({ length: 100000 }, () => "\x01\x02\x03"));
  assert.equal((await second.exited).code, 0, second.output);
  await waitFor(async () => (await w.events()).some(([n]) => n === "already-running"), { what: "already-running" });
  await waitFor(() => mainVisible(w), { what: "the window to show" });

  // A running copy that does not answer (stopped): the launch waits its
  // time, then says so and fails.
  const [pid] = w.programPids();
  process.kill(pid, "SIGSTOP");
  try {
    const third = w.spawnProgram(["--minimized"]);
    const { code } = await third.exited;
    assert.notEqual(code, 0, third.output);
    assert.match(third.output, /could not be handed over to it: the running copy did not acknowledge/);
  } finally {
    process.kill(pid, "SIGCONT");
  }
});

test("start at login writes and removes the autostart entry", async (t) => {
  const w = await World.create();
  t.after(() => w.close());
  await w.launch(["-m"]);
  const entry = join(w.env.XDG_CONFIG_HOME, "autostart", "app.lumarix.lmx.desktop");
  assert.deepEqual(await w.invoke("plugin:autostart|is_enabled"), { ok: true, value: false });
  assert.equal((await w.invoke("plugin:autostart|enable")).ok, true);
  const text = readFileSync(entry, "utf8");
  assert.match(text, /^Exec=".*\/lmx" --minimized$/m);
  assert.deepEqual(await w.invoke("plugin:autostart|is_enabled"), { ok: true, value: true });
  assert.equal((await w.invoke("plugin:autostart|disable")).ok, true);
  assert.equal(existsSync(entry), false);
});

test("on two monitors the window comes up on the one under the cursor, where the settings ask", async (t) => {
  const w = await World.create({ monitors: 2 });
  t.after(() => w.close());
  const monitors = w.x("xrandr", ["--listactivemonitors"]).out;
  assert.match(monitors, /DUMMY0/);
  assert.match(monitors, /DUMMY1/);
  // The window starts centred on the primary monitor; with the cursor on
  // the second one it is carried over, keeping its place on the monitor.
  w.x("xdotool", ["mousemove", "2500", "500"]);
  await w.launch();
  const [id] = await waitFor(() => mainVisible(w) && w.visibleWindowsNamed("Lumarix"), { what: "the window" });
  let g = await waitFor(() => {
    const g = geometry(w, id);
    return g.X >= 1920 && g;
  }, { what: "the window on the second monitor" });
  assert.deepEqual([g.X, g.Y], [1920 + (1920 - 540) / 2, (1080 - 960) / 2]);

  // Fixed from the top right, with offsets, on the monitor under the cursor.
  // Written once the page has stored its own settings at start (defaults,
  // then the running version), which would otherwise write over them.
  await waitFor(
    () => {
      try {
        return JSON.parse(readFileSync(w.storePath, "utf8")).settings?.lastCheckedVersion !== undefined;
      } catch {
        return false;
      }
    },
    { what: "the page's settings stored at start" },
  );
  await w.driver.executeScript(`
    const post = (cmd, args) => window.webkit.messageHandlers.lmx.postMessage({ cmd, args });
    return post("plugin:store|load", { path: "store.json" }).then(({ value }) =>
      post("plugin:store|get", { rid: value.rid, key: "settings" }).then((r) =>
        post("plugin:store|set", { rid: value.rid, key: "settings",
          value: { ...(r.value[0] ?? {}), displayPosition: "top-right", displayOffsetX: 30, displayOffsetY: 20 } })
      ).then(() => post("plugin:store|save", { rid: value.rid })));`);
  await w.invoke("update_global_shortcut", { shortcut: "Control+Shift+Space" });
  w.x("xdotool", ["key", "ctrl+shift+space"]);
  await waitFor(() => !mainVisible(w), { what: "the window to hide" });
  w.x("xdotool", ["mousemove", "300", "300"]);
  w.x("xdotool", ["key", "ctrl+shift+space"]);
  await waitFor(() => mainVisible(w), { what: "the window to show" });
  g = await waitFor(() => {
    const g = geometry(w, id);
    return g.X < 1920 && g;
  }, { what: "the window on the first monitor" });
  assert.deepEqual([g.X, g.Y], [1920 - 30 - 540, 20]);
});

describe("the main window across a restart", () => {
  let w;
  before(async () => {
    w = await World.create();
    await w.startSessionBus();
  });
  after(() => w.close());

  const stateFile = () => join(w.dataDir, ".window-state.json");
  const storedMain = () => {
    try {
      return JSON.parse(readFileSync(stateFile(), "utf8")).main;
    } catch {
      return undefined;
    }
  };
  const at = (g, [x, y, width, height]) =>
    g.X === x && g.Y === y && g.WIDTH === width && g.HEIGHT === height;

  test("comes back at its last size and place after a restart", async () => {
    const place = [230, 70, 600, 700];
    let program = w.spawnProgram([]);
    let [id] = await waitFor(() => mainVisible(w) && w.visibleWindowsNamed("Lumarix"), { what: "the window" });
    w.x("xdotool", ["windowsize", id, "600", "700"]);
    w.x("xdotool", ["windowmove", id, "230", "70"]);
    await waitFor(() => at(geometry(w, id), place), { what: "the moved window" });
    await waitFor(() => {
      const s = storedMain();
      return s && s.x === 230 && s.y === 70 && s.width === 600 && s.height === 700;
    }, { what: "the stored place" });
    await w.clickTrayMenu("Quit");
    assert.equal((await program.exited).code, 0, program.output);

    program = w.spawnProgram([]);
    [id] = await waitFor(() => mainVisible(w) && w.visibleWindowsNamed("Lumarix"), { what: "the window again" });
    await waitFor(() => at(geometry(w, id), place), { what: "the window at its last place" });
  });
});

test("a close by the window manager hides the window as its own close button does; the shortcut and the tray show it again", async (t) => {
  const w = await World.create();
  t.after(() => w.close());
  await w.startSessionBus();
  await w.launch([]);
  const [id] = await waitFor(() => mainVisible(w) && w.visibleWindowsNamed("Lumarix"), { what: "the window" });
  await waitFor(() => w.driverLog.includes("Shortcut updated to: Control+Shift+Space"), { what: "the shortcut" });
  await w.recordEvents(["window-visible", "window-hidden"]);

  // wmctrl's close (what a taskbar's Close sends), then Alt+F4 through the
  // window manager; each hides the window, which the shortcut or the tray
  // brings back.
  const closes = [
    ["wmctrl -c", () => assert.equal(w.x("wmctrl", ["-i", "-c", `0x${Number(id).toString(16)}`]).code, 0)],
    ["Alt+F4", () => {
      w.x("xdotool", ["windowactivate", "--sync", id]);
      w.x("xdotool", ["key", "alt+F4"]);
    }],
  ];
  const shows = [() => w.x("xdotool", ["key", "ctrl+shift+space"]), () => w.trayActivate()];
  for (const [i, [how, close]] of closes.entries()) {
    close();
    await waitFor(() => !mainVisible(w), { what: `the window to hide on ${how}` });
    assert.equal(w.windowsNamed("Lumarix").length, 1, `the window survives ${how}`);
    assert.equal(w.programPids().length, 1);
    await shows[i]();
    await waitFor(() => mainVisible(w), { what: `the window to show again after ${how}` });
  }
  // Only the shows were told to the page: a close is no hide by the shortcut.
  assert.deepEqual((await w.events()).map(([n]) => n), ["window-visible", "window-visible"]);

  await w.clickTrayMenu("Quit");
  await waitFor(() => w.programPids().length === 0, { what: "the program to end" });
});
