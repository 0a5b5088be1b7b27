// Runs the real program under a private Xvfb display with openbox, with
// fresh HOME and XDG folders, driven through WebKitWebDriver.
import { spawn, spawnSync } from "node:child_process";
import {
  mkdtempSync,
  mkdirSync,
  chmodSync,
  rmSync,
  readFileSync,
  writeFileSync,
  existsSync,
  cpSync,
  lstatSync,
  appendFileSync,
} from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import net from "node:net";
import { after, afterEach, beforeEach } from "node:test";
import { WebDriver, Capabilities } from "selenium-webdriver";
import { HttpClient, Executor } from "selenium-webdriver/http/index.js";

export const BIN = process.env.LMX_BIN ?? new URL("../../build/lmx", import.meta.url).pathname;
export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Polls `fn` until it gives a true value. `stopIf`, given the last value or
// error, names a reason to give up at once (what was waited for can no
// longer come).
export async function waitFor(fn, { timeout = 15000, interval = 100, what = "condition", stopIf } = {}) {
  const end = Date.now() + timeout;
  let last;
  while (Date.now() < end) {
    try {
      last = await fn();
      if (last) return last;
    } catch (e) {
      last = e;
    }
    const reason = stopIf?.(last);
    if (reason) throw new Error(`gave up waiting for ${what}: ${reason}`);
    await sleep(interval);
  }
  throw new Error(`timed out waiting for ${what} (last: ${last})`);
}

// The bound of the waits for things to start (display, window manager,
// WebDriver, the program's page). Each wait ends as soon as what it waits
// for is ready, or at once when that can no longer come, so a slow start
// on a loaded machine costs only its own time; the bound only ends a start
// that hangs.
const START_BOUND = 180000;

// The bound of one WebDriver request. WebKitWebDriver answers each from the
// program's web process; one that never comes (a web process that stopped
// answering, a browser that does not close) ends the request with the
// command's name instead of holding the test file until the runner's own
// time limit, which says nothing about where it stood.
export const REQUEST_BOUND = START_BOUND;

class BoundedHttpClient extends HttpClient {
  constructor(url, bound = REQUEST_BOUND) {
    super(url);
    this.bound = bound;
  }

  send(request) {
    let timer;
    const late = new Promise((_, reject) => {
      timer = setTimeout(
        () => reject(new Error(`WebKitWebDriver did not answer ${request.method} ${request.path} within ${this.bound / 1000} s`)),
        this.bound,
      );
    });
    return Promise.race([super.send(request), late]).finally(() => clearTimeout(timer));
  }
}

// Ends a WebDriver session; a quit that does not come back within `bound`
// is given up on (what it should have ended is ended by signal next).
async function quitSession(session, bound = 30000) {
  let timer;
  try {
    await Promise.race([
      session.quit(),
      new Promise((_, reject) => {
        timer = setTimeout(() => reject(new Error("no answer")), bound);
      }),
    ]);
  } catch {
    /* the browsing context may not close itself, or the program is gone */
  } finally {
    clearTimeout(timer);
  }
}

// A failed test's folders (the program's files, its output in program.log,
// a picture of the display in failure.png) are kept and named on stderr;
// a passed test's are removed. The verdict comes from the test runner's
// afterEach, which may run before or after the test's own clean-up.
let verdict;
let worldsToSettle = [];
beforeEach(() => {
  verdict = undefined;
  worldsToSettle = [];
});
afterEach((t) => {
  verdict = { passed: t.passed, name: t.name };
  for (const w of worldsToSettle.splice(0)) w.settle(verdict);
});

// Worlds not closed yet. When the test runner ends a file that ran past its
// time bound it sends SIGTERM and no hook of the file runs: what the worlds
// started (display server, driver, program, helpers) is ended here, and a
// read-only mount undone, so nothing outlives the file; their folders are
// kept as a failed test's.
const openWorlds = new Set();
for (const signal of ["SIGTERM", "SIGINT"]) {
  process.once(signal, () => {
    for (const w of openWorlds) w.endAtOnce(signal);
    process.exit(1);
  });
}

function exitWatch(child) {
  const watch = { exited: null };
  child.on("exit", (code, signal) => (watch.exited = signal ?? code));
  return watch;
}

// Starts openbox and waits until it manages the display: it names its
// check window on the root window once it has taken over.
async function startWindowManager(env) {
  const wm = spawn("openbox", [], { env, stdio: "ignore" });
  const watch = exitWatch(wm);
  await waitFor(
    () => /window id # 0x/.test(spawnSync("xprop", ["-root", "_NET_SUPPORTING_WM_CHECK"], { env, encoding: "utf8" }).stdout ?? ""),
    {
      timeout: START_BOUND,
      what: "the window manager",
      stopIf: () => watch.exited !== null && `openbox exited (${watch.exited})`,
    },
  );
  return wm;
}

// GLib's log lines of level CRITICAL or WARNING, whatever the domain (Gtk,
// Gdk, GLib, GLib-GObject, WebKit...) and whichever of the program's
// processes wrote them: "(lmx:123): Gtk-CRITICAL **: ..." or, without a
// domain, "** (lmx:123): WARNING **: ...". WebKitWebDriver's own lines are
// the test tool's, not the program's.
const GLIB_PROBLEM = /\((?!WebKitWebDriver:)[^():\s]+:\d+\): (?:[A-Za-z][\w-]*-)?(?:CRITICAL|WARNING) \*\*[^\n]*/g;

export function glibProblems(log) {
  return log.match(GLIB_PROBLEM) ?? [];
}

// Such lines found when a test's world closed. They fail the test file once
// all its tests and their clean-ups have run (a test's failing clean-up
// would skip the clean-ups registered after it).
const logProblems = [];
after(() => {
  if (logProblems.length > 0) {
    throw new Error(
      logProblems.map(({ origin, lines }) => `the program of the test at ${origin} logged:\n${lines.join("\n")}`).join("\n"),
    );
  }
});

// Where in a test file the caller stands ("board.test.mjs:12").
function testLocation() {
  const line = new Error().stack.split("\n").find((l) => l.includes(".test.mjs"));
  return /([^/]+\.test\.mjs:\d+)/.exec(line ?? "")?.[1] ?? "an unknown test";
}

function freePort() {
  return new Promise((resolve, reject) => {
    const srv = net.createServer();
    srv.listen(0, "127.0.0.1", () => {
      const { port } = srv.address();
      srv.close(() => resolve(port));
    });
    srv.on("error", reject);
  });
}

// Xorg with the dummy driver gives real RandR monitors (Xvfb reports one
// monitor whatever xrandr says): two 1920x1080 outputs side by side.
const DUMMY_CONF = `Section "ServerFlags"
  Option "AutoAddDevices" "false"
  Option "AutoAddGPU" "false"
  Option "DontVTSwitch" "true"
EndSection
Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 256000
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0 - 1000.0
  VertRefresh 5.0 - 200.0
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Virtual 3840 1080
  EndSubSection
EndSection
`;

async function startTwoMonitorDisplay(root) {
  const conf = join(root, "xorg.conf");
  writeFileSync(conf, DUMMY_CONF);
  mkdirSync(join(root, "xorg.conf.d"), { recursive: true });
  const xorg = spawn(
    "Xorg",
    ["-config", conf, "-configdir", join(root, "xorg.conf.d"), "-noreset", "-nolisten", "tcp",
     "-logfile", join(root, "xorg.log"), "-displayfd", "3"],
    { stdio: ["ignore", "ignore", "ignore", "pipe"] },
  );
  const num = await readDisplayNumber(xorg, "Xorg");
  const display = `:${num}`;
  const env = { ...process.env, DISPLAY: display };
  for (const args of [
    ["--output", "DUMMY0", "--mode", "1920x1080", "--pos", "0x0", "--primary"],
    ["--addmode", "DUMMY1", "1920x1080"],
    ["--output", "DUMMY1", "--mode", "1920x1080", "--pos", "1920x0"],
  ]) {
    const r = spawnSync("xrandr", args, { env, encoding: "utf8" });
    if (r.status !== 0) throw new Error(`xrandr ${args.join(" ")}: ${r.stderr}`);
  }
  // A full query makes the server probe its outputs again; until then it
  // reports the second output with its old state to clients that read the
  // current configuration only (GTK does), and they see a single monitor.
  spawnSync("xrandr", ["--query"], { env, encoding: "utf8" });
  const wm = await startWindowManager(env);
  return { display, procs: [wm, xorg] };
}

function readDisplayNumber(server, name) {
  return new Promise((resolve, reject) => {
    let buf = "";
    server.stdio[3].on("data", (d) => {
      buf += d.toString();
      if (buf.includes("\n")) resolve(buf.trim());
    });
    server.on("exit", (c) => reject(new Error(`${name} exited with ${c}`)));
  });
}

async function startDisplay() {
  const xvfb = spawn(
    "Xvfb",
    ["-displayfd", "3", "-screen", "0", "1920x1080x24", "-nolisten", "tcp", "-noreset"],
    { stdio: ["ignore", "ignore", "ignore", "pipe"] },
  );
  const num = await new Promise((resolve, reject) => {
    let buf = "";
    xvfb.stdio[3].on("data", (d) => {
      buf += d.toString();
      if (buf.includes("\n")) resolve(buf.trim());
    });
    xvfb.on("exit", (c) => reject(new Error(`Xvfb exited with ${c}`)));
  });
  const display = `:${num}`;
  const wm = await startWindowManager({ ...process.env, DISPLAY: display });
  return { display, procs: [wm, xvfb] };
}

// A test that checks the window keeps answering fails only on a hold this
// long: a main loop that a slow disk or a large picture blocks holds for
// several seconds, and no load of the machine makes a free loop wait that
// long to come round.
export const FREEZE_BOUND_MS = 4000;

// How long the program's main loop held, measured from outside by the
// freeze meter (tests/e2e/freeze_meter.py): it sends the main window a
// `_NET_WM_PING` every 50 ms and times each answer, which GDK gives on the
// main loop. Start it with `world.startFreezeMeter()`.
export class FreezeMeter {
  constructor(helper) {
    this.helper = helper;
    // Written to after the meter ended (the world closing): nothing to tell.
    helper.stdin.on("error", () => {});
  }

  async ask(command, answer) {
    const count = () => (this.helper.log.match(answer) ?? []).length;
    const before = count();
    this.helper.stdin.write(`${command}\n`);
    await waitFor(() => count() > before, { what: `the freeze meter's answer to ${command}` });
    return [...this.helper.log.matchAll(answer)].pop();
  }

  // The longest time in ms the window went without answering since the
  // meter started or was last reset (a ping still unanswered counts until
  // now), and whether the window is gone.
  async longestHold() {
    const m = await this.ask("get", /^hold (\d+)( gone)?$/gm);
    return { ms: Number(m[1]), gone: Boolean(m[2]) };
  }

  async reset() {
    await this.ask("reset", /^reset$/gm);
  }

  // Throws when the window held for `bound` ms or more; `what` names the
  // work that was measured.
  async assertAnswering(what, bound = FREEZE_BOUND_MS) {
    const { ms, gone } = await this.longestHold();
    if (gone) throw new Error(`the main window went away during ${what}`);
    if (ms >= bound) throw new Error(`the main window did not answer for ${ms} ms during ${what}`);
    return ms;
  }

  stop() {
    this.helper.stdin.end();
    this.helper.kill();
  }
}

// One test's world: display, folders, a WebKitWebDriver and helpers.
// `monitors: 0` starts no display: the test brings its own (a compositor's
// X server) and sets `DISPLAY` in `env` itself.
export class World {
  static async create({ monitors = 1 } = {}) {
    const w = new World();
    w.root = mkdtempSync(join(tmpdir(), "lmx-e2e-"));
    const d =
      monitors === 0 ? { procs: [] } : monitors === 2 ? await startTwoMonitorDisplay(w.root) : await startDisplay();
    w.display = d.display;
    w.procs = d.procs;
    const dirs = { HOME: "home", XDG_CONFIG_HOME: "config", XDG_DATA_HOME: "data", XDG_CACHE_HOME: "cache", XDG_RUNTIME_DIR: "run" };
    w.env = { ...process.env, NO_AT_BRIDGE: "1", GDK_BACKEND: "x11" };
    if (w.display) w.env.DISPLAY = w.display;
    else delete w.env.DISPLAY;
    delete w.env.WAYLAND_DISPLAY;
    for (const [k, v] of Object.entries(dirs)) {
      const p = join(w.root, v);
      mkdirSync(p, { recursive: true });
      chmodSync(p, 0o700);
      w.env[k] = p;
    }
    w.dataDir = join(w.env.XDG_CONFIG_HOME, "app.lumarix.lmx");
    w.sessions = [];
    w.origin = testLocation();
    w.programs = [];
    w.driverLog = "";
    w.earlierDriverLogs = [];
    w.readOnlyUndo = null;
    w.closed = false;
    worldsToSettle.push(w);
    openWorlds.add(w);
    return w;
  }

  // A private session bus with a status-notifier watcher on it, so the
  // program's tray icon can be driven over D-Bus; without it when a real
  // tray host brings its own watcher (`watcher: false`).
  async startSessionBus({ watcher = true } = {}) {
    const bus = spawn("dbus-daemon", ["--session", "--nofork", "--print-address=1"], {
      env: this.env,
      stdio: ["ignore", "pipe", "ignore"],
    });
    this.procs.unshift(bus);
    const address = await new Promise((resolve, reject) => {
      let buf = "";
      bus.stdout.on("data", (d) => {
        buf += d.toString();
        if (buf.includes("\n")) resolve(buf.trim());
      });
      bus.on("exit", (c) => reject(new Error(`dbus-daemon exited with ${c}`)));
    });
    this.env.DBUS_SESSION_BUS_ADDRESS = address;
    if (!watcher) return;
    this.watcher = await this.startHelper(new URL("./sni_watcher.py", import.meta.url).pathname, [],
      "the status-notifier watcher");
  }

  // All the status-notifier watcher printed so far.
  get watcherLog() {
    return this.watcher?.log;
  }

  // Starts one of the tests' Python helpers in this world and waits until it
  // prints "ready"; its output gathers in `log`. `stdin: "pipe"` lets the test
  // write to it.
  async startHelper(script, args, what, { stdin = "ignore" } = {}) {
    const helper = spawn("/usr/bin/python3", [script, ...args], { env: this.env, stdio: [stdin, "pipe", "ignore"] });
    this.procs.unshift(helper);
    helper.log = "";
    helper.stdout.on("data", (d) => (helper.log += d));
    await waitFor(() => helper.log.includes("ready"), { what });
    return helper;
  }

  // The bus name of the tray item registered last and still there (a
  // restarted program registers a new one).
  currentTrayItem() {
    let current;
    for (const [, change, name] of this.watcherLog.matchAll(/^(registered|unregistered) (\S+)/gm)) {
      if (change === "registered") current = name;
      else if (name === current) current = undefined;
    }
    return current;
  }

  async trayItem() {
    return waitFor(() => this.currentTrayItem(), { what: "the tray item" });
  }

  gdbus(args) {
    return this.x("gdbus", ["call", "--session", ...args]);
  }

  // Chooses the tray menu's entry with this label.
  async clickTrayMenu(label) {
    const item = await this.trayItem();
    const layout = this.gdbus([
      "--dest", item, "--object-path", "/MenuBar", "--method", "com.canonical.dbusmenu.GetLayout", "--", "0", "-1", "[]",
    ]).out;
    const m = new RegExp(`\\((\\d+), \\{[^}]*'label': <'${label.replace(/[.*+?^${}()|[\]\\/]/g, "\\$&")}'>`).exec(layout);
    if (!m) throw new Error(`no tray menu entry ${label} in ${layout}`);
    return this.gdbus([
      "--dest", item, "--object-path", "/MenuBar", "--method", "com.canonical.dbusmenu.Event", m[1], "clicked", "<0>", "0",
    ]);
  }

  async trayActivate() {
    const item = await this.trayItem();
    return this.gdbus(["--dest", item, "--object-path", "/StatusNotifierItem", "--method", "org.kde.StatusNotifierItem.Activate", "0", "0"]);
  }

  // Records the host events named in the page, in order, in window.__events.
  async recordEvents(names) {
    await this.driver.executeScript(
      `window.__events = [];
       const prev = window.__lmxEvent;
       window.__lmxEvent = (n, p) => { window.__events.push([n, JSON.parse(p)]); if (prev) prev(n, p); };`,
    );
    for (const n of names) await this.invoke("plugin:event|listen", { event: n });
  }

  events() {
    return this.driver.executeScript("return window.__events");
  }

  writeStore(doc) {
    mkdirSync(this.dataDir, { recursive: true });
    writeFileSync(join(this.dataDir, "store.json"), JSON.stringify(doc));
  }

  get storePath() {
    return join(this.dataDir, "store.json");
  }

  // Starts WebKitWebDriver on a free port. Another test may take the port
  // between the choice and the driver's own bind: a driver that cannot
  // listen exits, and another port is tried.
  async startDriver() {
    this.earlierDriverLogs.push(this.driverLog);
    this.driverLog = "";
    for (let attempt = 1; ; attempt++) {
      const port = await freePort();
      const driver = spawn("WebKitWebDriver", [`--port=${port}`], { env: this.env, stdio: ["ignore", "pipe", "pipe"] });
      this.procs.unshift(driver);
      this.driverProcess = driver;
      const watch = exitWatch(driver);
      const take = (d) => {
        this.driverLog += d;
        // Also on disk as it comes: a test file the runner ends at its time
        // limit runs no clean-up, and its folder keeps this.
        try {
          appendFileSync(join(this.root, "program.log"), d);
        } catch {
          /* the folder of a passed test is gone */
        }
      };
      driver.stdout.on("data", take);
      driver.stderr.on("data", take);
      try {
        await waitFor(
          () =>
            new Promise((resolve) => {
              const s = net.connect(port, "127.0.0.1", () => {
                s.end();
                resolve(true);
              });
              s.on("error", () => resolve(false));
            }),
          {
            timeout: START_BOUND,
            what: "WebKitWebDriver",
            stopIf: () => watch.exited !== null && `WebKitWebDriver exited (${watch.exited}): ${this.driverLog}`,
          },
        );
        return port;
      } catch (e) {
        if (watch.exited === null || attempt === 5) throw e;
      }
    }
  }

  // Starts the program under WebDriver; resolves once the page is loaded.
  // WebKitWebDriver answers the new session once the program's web view is
  // under its control; the page's load is then awaited for as long as the
  // program keeps its session.
  //
  // On a loaded machine WebKit may give up on a page that is slow to start
  // ("session deleted because of page crash or hang") while the program
  // lives on. Such a start is made again from the same files: the program it
  // left is ended and the home, configuration and data folders are put back
  // as they were before it, so the test sees one start.
  // `binary` may be a wrapper that runs the program.
  async launch(args = [], { binary = BIN } = {}) {
    const snapshot = this.snapshotFolders();
    for (let attempt = 1; ; attempt++) {
      try {
        return await this.launchOnce(args, binary);
      } catch (e) {
        if (!e.sessionLost || attempt === 3) throw e;
        process.stderr.write(`# the program's page was given up on while starting (${e.message}); starting again\n`);
        await this.endLostStart();
        this.restoreFolders(snapshot);
      }
    }
  }

  async launchOnce(args, binary) {
    const port = await this.startDriver();
    const caps = new Capabilities({
      "webkitgtk:browserOptions": { binary, args: ["--automation", ...args] },
    });
    const executor = new Executor(new BoundedHttpClient(`http://127.0.0.1:${port}`));
    const session = await WebDriver.createSession(executor, caps);
    this.sessions.push(session);
    this.driver = session;
    let lost = false;
    try {
      await waitFor(async () => (await session.executeScript("return document.readyState")) === "complete", {
        timeout: START_BOUND,
        what: "page load",
        stopIf: (last) => (lost = last?.name === "NoSuchSessionError") && last.message,
      });
    } catch (e) {
      e.sessionLost = lost;
      throw e;
    }
    return session;
  }

  // Ends the program that the last WebDriver started, and that driver.
  async endLostStart() {
    const driver = this.driverProcess;
    const r = spawnSync("pgrep", ["-P", String(driver.pid)], { encoding: "utf8" });
    const pids = (r.stdout ?? "").split("\n").filter(Boolean).map(Number);
    for (const pid of pids) {
      try {
        process.kill(pid, "SIGKILL");
      } catch {
        /* gone */
      }
    }
    driver.kill("SIGKILL");
    this.sessions.pop();
    await waitFor(
      () => pids.every((pid) => !existsSync(`/proc/${pid}`)) && (driver.exitCode !== null || driver.signalCode !== null),
      { what: "the program given up on to end" },
    );
  }

  snapshotFolders() {
    const copy = join(this.root, `snapshot-${Date.now()}`);
    const regular = (src) => {
      const st = lstatSync(src);
      return st.isDirectory() || st.isFile() || st.isSymbolicLink();
    };
    const folders = ["HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"].map((k) => [this.env[k], join(copy, k)]);
    for (const [from, to] of folders) cpSync(from, to, { recursive: true, filter: regular, verbatimSymlinks: true });
    return folders;
  }

  restoreFolders(folders) {
    for (const [from, to] of folders) {
      rmSync(from, { recursive: true, force: true });
      cpSync(to, from, { recursive: true, verbatimSymlinks: true });
      chmodSync(from, 0o700);
    }
  }

  // The X window id of the program's main window (its role is "main"),
  // once it exists.
  async mainWindow() {
    return waitFor(
      () => {
        for (const pid of this.programPids()) {
          const r = this.x("xdotool", ["search", "--pid", String(pid)]);
          for (const id of r.code === 0 ? r.out.split("\n").filter(Boolean) : []) {
            if (/= "main"$/.test(this.x("xprop", ["-id", id, "WM_WINDOW_ROLE"]).out)) return id;
          }
        }
        return undefined;
      },
      { what: "the main window" },
    );
  }

  // Starts the freeze meter on the program's main window; it runs until
  // stopped or until the world closes.
  async startFreezeMeter() {
    const window = await this.mainWindow();
    const helper = await this.startHelper(new URL("./freeze_meter.py", import.meta.url).pathname, [window],
      "the freeze meter", { stdin: "pipe" });
    return new FreezeMeter(helper);
  }

  // Calls a host command through the page's bridge; resolves with the
  // host's envelope {ok, value} / {ok: false, error}.
  async invoke(cmd, args = {}) {
    return this.driver.executeAsyncScript(
      `const done = arguments[arguments.length - 1];
       window.webkit.messageHandlers.lmx.postMessage({ cmd: arguments[0], args: arguments[1] })
         .then(done, (e) => done({ ok: false, error: "bridge: " + e }));`,
      cmd,
      args,
    );
  }

  // Runs the program directly (no WebDriver); returns the child process.
  spawnProgram(args = []) {
    const child = spawn(BIN, args, { env: this.env, stdio: ["ignore", "pipe", "pipe"] });
    child.output = "";
    child.stdout.on("data", (d) => (child.output += d));
    child.stderr.on("data", (d) => (child.output += d));
    child.exited = new Promise((resolve) => child.on("exit", (code, signal) => resolve({ code, signal })));
    this.programs.push(child);
    return child;
  }

  // Runs an X tool. A tool that waits for the display (xdotool's --sync
  // waits for good if the window manager never grants the activation) is
  // killed after a minute, so a test fails instead of blocking the run.
  x(cmd, args) {
    const r = spawnSync(cmd, args, { env: this.env, encoding: "utf8", timeout: 60000, killSignal: "SIGKILL" });
    const err = r.error ? `${cmd}: ${r.error.message}` : (r.stderr ?? "").trim();
    return { code: r.status, out: (r.stdout ?? "").trim(), err };
  }

  // X11 window ids of the program's windows with this title.
  windowsNamed(name) {
    const r = this.x("xdotool", ["search", "--name", `^${name}$`]);
    return r.code === 0 ? r.out.split("\n").filter(Boolean) : [];
  }

  visibleWindowsNamed(name) {
    const r = this.x("xdotool", ["search", "--onlyvisible", "--name", `^${name}$`]);
    return r.code === 0 ? r.out.split("\n").filter(Boolean) : [];
  }

  // Process ids of running copies of the program started in this world.
  programPids() {
    const r = this.x("pgrep", ["-x", "lmx"]);
    if (r.code !== 0) return [];
    return r.out
      .split("\n")
      .filter(Boolean)
      .filter((pid) => {
        try {
          return readFileSync(`/proc/${pid}/environ`, "utf8").includes(`HOME=${this.env.HOME}\0`);
        } catch {
          return false;
        }
      })
      .map(Number);
  }

  screenshot(path) {
    return this.x("import", ["-window", "root", path]);
  }

  // Ends the WebDriver sessions and the program.
  async stopProgram() {
    for (const s of this.sessions) await quitSession(s);
    this.sessions = [];
    for (const pid of this.programPids()) {
      try {
        process.kill(pid, "SIGTERM");
      } catch {
        /* gone */
      }
    }
    await waitFor(() => this.programPids().length === 0, { what: "the program to end" });
  }

  // Everything the program's processes wrote: under WebDriver, and run
  // directly.
  programLog() {
    return [...this.earlierDriverLogs, this.driverLog, ...this.programs.map((p) => p.output)].join("\n");
  }

  // Makes the program's data folder read-only, for root too (whom file modes
  // do not stop): a read-only bind mount of the folder over itself. Returns
  // what makes it writable again, which close() also does.
  makeDataDirReadOnly() {
    const mount = (args) => {
      const r = spawnSync(args[0], args.slice(1), { encoding: "utf8" });
      if (r.status !== 0) throw new Error(`${args.join(" ")}: ${r.stderr}`);
    };
    mount(["mount", "--bind", this.dataDir, this.dataDir]);
    this.readOnlyUndo = () => {
      this.readOnlyUndo = null;
      mount(["umount", this.dataDir]);
    };
    mount(["mount", "-o", "remount,bind,ro", this.dataDir]);
    return () => this.readOnlyUndo?.();
  }

  // Ends everything the test started, and notes a GLib or GTK critical or
  // warning that the program logged. Its folders go once the test passed.
  async close() {
    if (this.display && verdict?.passed === false) this.screenshot(join(this.root, "failure.png"));
    for (const s of this.sessions) await quitSession(s, 10000);
    this.sessions = [];
    for (const pid of this.programPids()) {
      try {
        process.kill(pid, "SIGKILL");
      } catch {
        /* gone */
      }
    }
    for (const p of this.procs) p.kill("SIGKILL");
    // Killed processes (the web engine's helpers, the display server) may
    // still write into the folder for a moment after the signal.
    await waitFor(() => this.programPids().length === 0, { timeout: 5000, what: "the program to end" }).catch(() => {});
    // Undone once nothing of the program holds the folder; a failure to undo
    // fails the test after everything else has ended.
    let undo;
    try {
      this.readOnlyUndo?.();
    } catch (e) {
      undo = e;
    }
    const lines = glibProblems(this.programLog());
    if (lines.length > 0) logProblems.push({ origin: this.origin, lines });
    this.closed = true;
    openWorlds.delete(this);
    if (verdict !== undefined) this.settle(verdict);
    if (undo) throw undo;
  }

  // close() for a process about to exit: synchronous, nothing waited for.
  endAtOnce(signal) {
    if (this.display) this.screenshot(join(this.root, "failure.png"));
    for (const pid of this.programPids()) {
      try {
        process.kill(pid, "SIGKILL");
      } catch {
        /* gone */
      }
    }
    for (const p of this.procs) p.kill("SIGKILL");
    if (this.readOnlyUndo) {
      // The killed program may still hold the folder: detach the mount.
      spawnSync("umount", ["-l", this.dataDir]);
      this.readOnlyUndo = null;
    }
    this.closed = true;
    openWorlds.delete(this);
    this.settle({ passed: false, name: `ended by ${signal} (${this.origin})` });
  }

  // Removes the folders of a closed world whose test passed; keeps those of
  // a failed one, with everything the program wrote.
  settle({ passed, name }) {
    if (!this.closed || !existsSync(this.root)) return;
    if (passed) {
      rmSync(this.root, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
      return;
    }
    writeFileSync(join(this.root, "program.log"), this.programLog());
    // What the test's helpers (a stand-in portal, the tray watcher, the
    // freeze meter) printed.
    this.procs.forEach((p, i) => {
      if (typeof p.log === "string") writeFileSync(join(this.root, `helper-${i}.log`), p.log);
    });
    process.stderr.write(`# the folders of the failed test "${name}" (${this.origin}) are kept in ${this.root}\n`);
  }
}
