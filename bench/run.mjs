// The program's start-up, memory and latency measured against a bare
// WebKitGTK window (bench/floor.cpp) in the same run. Every run gets its own
// Xvfb display with openbox, session bus and fresh HOME / XDG folders.
// Prints medians over the runs and their ratio to the floor.
//
//   node bench/run.mjs memory|idle|startup|shortcut|tab|store|roundtrip|freeze|all
//                      [--runs N] [--presses N] [--chromium] [--smoke] [--trace]
import { spawn, spawnSync } from "node:child_process";
import { mkdtempSync, mkdirSync, chmodSync, rmSync, readFileSync, writeFileSync, readdirSync } from "node:fs";
import { tmpdir, loadavg } from "node:os";
import { join } from "node:path";
import net from "node:net";
import { WebDriver, Capabilities } from "selenium-webdriver";
import { HttpClient, Executor } from "selenium-webdriver/http/index.js";
import { boardStore } from "./boards.mjs";
import { writeLargePng } from "../tests/e2e/pictures.mjs";

const BUILD = process.env.LMX_BUILD ?? new URL("../build", import.meta.url).pathname;
const BIN = join(BUILD, "lmx");
const FLOOR = join(BUILD, "lmx_floor");
const PROBE = join(BUILD, "lmx_paint_probe");
const CHROMIUM = "/usr/bin/chromium";
const METER = new URL("../tests/e2e/freeze_meter.py", import.meta.url).pathname;
const SLOW_FSYNC = join(BUILD, "liblmx_slow_fsync.so");

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// --- figures -----------------------------------------------------------------
const quantile = (xs, q) => {
  const s = [...xs].sort((a, b) => a - b);
  if (s.length === 0) return NaN;
  const i = Math.min(s.length - 1, Math.max(0, Math.ceil(q * s.length) - 1));
  return s[i];
};
const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  const m = s.length >> 1;
  return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2;
};
const fmt = (v, unit) => `${v.toFixed(unit === "MB" ? 1 : 2)} ${unit}`;
const load = () => loadavg().map((l) => l.toFixed(1)).join(" ");

// A measurement that produced no figure is a broken benchmark, not a result.
function check(name, values) {
  if (values.length === 0 || !values.every(Number.isFinite)) throw new Error(`${name}: no measurement`);
}

function report(name, values, unit, floor) {
  check(name, values);
  const line = [`${name.padEnd(34)} median ${fmt(median(values), unit).padStart(10)}`];
  line.push(`(min ${fmt(Math.min(...values), unit)}, max ${fmt(Math.max(...values), unit)}, n ${values.length})`);
  if (floor) line.push(`ratio ${(median(values) / median(floor)).toFixed(3)}`);
  console.log(line.join("  "));
}

// --- a run's world -------------------------------------------------------------
function readDisplayNumber(server) {
  return new Promise((resolve, reject) => {
    let buf = "";
    server.stdio[3].on("data", (d) => {
      buf += d.toString();
      if (buf.includes("\n")) resolve(buf.trim());
    });
    server.on("exit", (c) => reject(new Error(`Xvfb exited with ${c}`)));
  });
}

class World {
  static async create() {
    const w = new World();
    w.root = mkdtempSync(join(tmpdir(), "lmx-bench-"));
    w.procs = [];
    w.env = { ...process.env, NO_AT_BRIDGE: "1", GDK_BACKEND: "x11" };
    delete w.env.WAYLAND_DISPLAY;
    for (const [k, v] of Object.entries({ HOME: "home", XDG_CONFIG_HOME: "config", XDG_DATA_HOME: "data", XDG_CACHE_HOME: "cache", XDG_RUNTIME_DIR: "run" })) {
      const p = join(w.root, v);
      mkdirSync(p, { recursive: true });
      chmodSync(p, 0o700);
      w.env[k] = p;
    }
    const xvfb = spawn("Xvfb", ["-displayfd", "3", "-screen", "0", "1920x1080x24", "-nolisten", "tcp", "-noreset"], {
      stdio: ["ignore", "ignore", "ignore", "pipe"],
    });
    w.procs.push(xvfb);
    w.env.DISPLAY = `:${await readDisplayNumber(xvfb)}`;
    w.procs.push(spawn("openbox", [], { env: w.env, stdio: "ignore" }));
    const bus = spawn("dbus-daemon", ["--session", "--nofork", "--print-address=1"], { env: w.env, stdio: ["ignore", "pipe", "ignore"] });
    w.procs.push(bus);
    w.env.DBUS_SESSION_BUS_ADDRESS = await new Promise((resolve) => {
      let buf = "";
      bus.stdout.on("data", (d) => {
        buf += d;
        if (buf.includes("\n")) resolve(buf.trim());
      });
    });
    await sleep(300);
    return w;
  }

  writeStore(doc) {
    const dir = join(this.env.XDG_CONFIG_HOME, "app.lumarix.lmx");
    mkdirSync(dir, { recursive: true });
    writeFileSync(join(dir, "store.json"), JSON.stringify(doc));
  }

  // Starts a program through the probe; resolves with its pid and when its
  // window was mapped and showed its settled picture.
  launch(cmd, { title = "", settle = 2000 } = {}) {
    // Every window measured maps empty before its page shows: its stillness
    // counts only from its second picture, however long the page takes.
    const r = spawnSync(PROBE, ["launch", "--title", title, "--settle", String(settle), "--pictures", "2", "--log", join(this.root, "program.log"), ...(opts.trace ? ["--trace"] : []), "--", ...cmd], {
      env: this.env,
      encoding: "utf8",
      stdio: ["ignore", "pipe", "pipe"],
    });
    if (opts.trace && r.stderr) process.stderr.write(`${title}: ${r.stderr}`);
    if (r.status !== 0) throw new Error(`probe: ${r.stderr}`);
    const out = JSON.parse(r.stdout);
    this.pids = [...(this.pids ?? []), out.pid];
    return out;
  }

  keys(pid, title, keys, { rounds, pause = 400, settle: keySettle = 500, skipLeft = 0, inset = 0 }) {
    const r = spawnSync(PROBE, ["keys", "--pid", String(pid), "--title", title, "--rounds", String(rounds), "--pause", String(pause),
      "--settle", String(keySettle), "--timeout", "20000", "--skip-left", String(skipLeft), "--inset", String(inset), ...(opts.trace ? ["--trace"] : []), ...keys], {
      env: this.env,
      encoding: "utf8",
      stdio: ["ignore", "pipe", "inherit"],
    });
    if (r.status !== 0) throw new Error("probe keys failed");
    return JSON.parse(r.stdout);
  }

  // The X window of the program's main window (its role is "main").
  mainWindow() {
    const r = spawnSync("xdotool", ["search", "--name", "^Lumarix$"], { env: this.env, encoding: "utf8" });
    return (r.stdout ?? "").split("\n").filter(Boolean).find((id) =>
      /= "main"$/.test(spawnSync("xprop", ["-id", id, "WM_WINDOW_ROLE"], { env: this.env, encoding: "utf8" }).stdout?.trim() ?? ""));
  }

  // The freeze meter on the main window (tests/e2e/freeze_meter.py): it
  // pings the window every 50 ms; `hold()` gives the longest time in ms the
  // window took to answer since the meter started or `reset()`.
  async startMeter() {
    let id;
    for (let i = 0; i < 300 && !(id = this.mainWindow()); i++) await sleep(100);
    if (!id) throw new Error("freeze meter: no main window");
    const meter = spawn("/usr/bin/python3", [METER, id], { env: this.env, stdio: ["pipe", "pipe", "inherit"] });
    this.procs.push(meter);
    meter.stdin.on("error", () => {});
    let log = "";
    meter.stdout.on("data", (d) => (log += d));
    const answer = async (command, pattern) => {
      const count = () => (log.match(pattern) ?? []).length;
      const before = count();
      if (command) meter.stdin.write(`${command}\n`);
      for (let i = 0; i < 600 && count() === before; i++) await sleep(50);
      const m = [...log.matchAll(pattern)].pop();
      if (!m || count() === before) throw new Error(`freeze meter: no answer to ${command ?? "its start"}`);
      return m;
    };
    await answer(null, /^ready$/gm);
    return {
      reset: () => answer("reset", /^reset$/gm),
      hold: async () => Number((await answer("get", /^hold (\d+)/gm))[1]),
    };
  }

  async close() {
    await this.quitDriver?.();
    for (const pid of this.pids ?? []) {
      for (const p of tree(pid)) {
        try {
          process.kill(p, "SIGKILL");
        } catch {
          /* gone */
        }
      }
    }
    for (const p of this.procs.reverse()) p.kill("SIGKILL");
    await sleep(200);
    rmSync(this.root, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
  }

  // A WebDriver session on a program started with --automation.
  async drive(binary, args = []) {
    const port = await new Promise((resolve) => {
      const srv = net.createServer();
      srv.listen(0, "127.0.0.1", () => {
        const { port: p } = srv.address();
        srv.close(() => resolve(p));
      });
    });
    const driver = spawn("WebKitWebDriver", [`--port=${port}`], { env: this.env, stdio: "ignore" });
    this.procs.push(driver);
    for (let i = 0; i < 100; i++) {
      const up = await new Promise((resolve) => {
        const s = net.connect(port, "127.0.0.1", () => {
          s.end();
          resolve(true);
        });
        s.on("error", () => resolve(false));
      });
      if (up) break;
      await sleep(100);
    }
    const caps = new Capabilities({ "webkitgtk:browserOptions": { binary, args: ["--automation", ...args] } });
    const session = await WebDriver.createSession(new Executor(new HttpClient(`http://127.0.0.1:${port}`)), caps);
    this.quitDriver = () => session.quit().catch(() => {});
    // The in-page measurements run as one script each, which takes long on a busy machine.
    await session.manage().setTimeouts({ script: 10 * 60 * 1000 });
    for (let i = 0; i < 300; i++) {
      if ((await session.executeScript("return document.readyState")) === "complete") break;
      await sleep(100);
    }
    return session;
  }
}

// The process and its descendants, from /proc.
function tree(root) {
  const children = new Map();
  for (const name of readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, "utf8");
      const ppid = Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push(Number(name));
    } catch {
      /* ended meanwhile */
    }
  }
  const out = [];
  const todo = [root];
  while (todo.length) {
    const p = todo.pop();
    out.push(p);
    todo.push(...(children.get(p) ?? []));
  }
  return out;
}

// Memory of the process tree in MB, from smaps_rollup, in all and by process
// name (the web engine's helpers show up under their own names). Three
// figures:
// - dirty (Private_Dirty + Swap): pages the tree has written and holds
//   alone: heaps, the page's DOM and script engine, caches. Nothing else on
//   the machine changes it, so it is the figure to compare across runs.
// - USS (Private_Clean + Private_Dirty): adds the clean pages of files that
//   no other process maps at that moment. The web engine's libraries are
//   such files until another WebKit program (or a parallel test) maps them
//   too, when tens of MB move out of USS.
// - PSS: each shared page split among all processes that map it; moves
//   with everything else that runs.
function treeMemory(root) {
  const total = { pss: 0, uss: 0, dirty: 0 };
  const byName = {};
  for (const p of tree(root)) {
    try {
      const rollup = readFileSync(`/proc/${p}/smaps_rollup`, "utf8");
      const kb = (field) => Number(new RegExp(`^${field}:\\s+(\\d+) kB`, "m").exec(rollup)?.[1] ?? NaN);
      const pss = kb("Pss") / 1024;
      const uss = (kb("Private_Clean") + kb("Private_Dirty")) / 1024;
      const dirty = (kb("Private_Dirty") + kb("Swap")) / 1024;
      if (![pss, uss, dirty].every(Number.isFinite)) continue;
      const name = readFileSync(`/proc/${p}/comm`, "utf8").trim();
      total.pss += pss;
      total.uss += uss;
      total.dirty += dirty;
      byName[name] ??= { count: 0, pss: 0, uss: 0, dirty: 0 };
      byName[name].count += 1;
      byName[name].pss += pss;
      byName[name].uss += uss;
      byName[name].dirty += dirty;
    } catch {
      /* ended meanwhile */
    }
  }
  return { ...total, byName };
}

// The tree's memory once it has held still: sampled every 500 ms from the
// settled picture on, and taken when the last `window` samples' dirty figure
// lie within 1 % (at least 0.5 MB) of each other. The window is 10 s: the
// program's web process keeps about 10 MB more for several seconds after its
// first picture and gives it back 10-15 s after starting (a late release of
// the web engine, not a collection of the page's script), so a shorter
// window took the figure before or after that release by luck. Gives up
// after `limit` ms and says so.
async function settledMemory(pid, { window = 20, limit = 60000, first = 2000 } = {}) {
  await sleep(first);
  const t0 = Date.now();
  const samples = [];
  for (;;) {
    samples.push(treeMemory(pid));
    const last = samples.slice(-window);
    const dirty = last.map((m) => m.dirty);
    const spread = Math.max(...dirty) - Math.min(...dirty);
    const still = last.length === window && spread <= Math.max(0.5, 0.01 * Math.min(...dirty));
    if (still || Date.now() - t0 > limit) {
      const m = last[last.length - 1];
      return { ...m, waitedMs: first + Date.now() - t0, settled: still };
    }
    await sleep(500);
  }
}

const breakdown = (byName) =>
  Object.entries(byName)
    .map(([name, { count, pss, uss, dirty }]) => `${name}${count > 1 ? ` x${count}` : ""} ${dirty.toFixed(1)}/${uss.toFixed(1)}/${pss.toFixed(1)}`)
    .join(", ");

// Processor time of the tree and, for each of its threads, its voluntary
// context switches (each is a thread going to sleep, so they count wake-ups)
// and its time on a processor, by process and thread id. The tree's time
// (ms, user + system, from /proc/PID/stat) keeps the time of threads that
// ended, in clock ticks of 10 ms; a thread's (ns, from its schedstat) is
// fine enough for a few milliseconds in a few seconds, and ends with it.
function treeActivity(root) {
  const tick = 1000 / 100; // USER_HZ
  let cpuMs = 0;
  const byThread = {};
  for (const p of tree(root)) {
    try {
      const stat = readFileSync(`/proc/${p}/stat`, "utf8");
      const f = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      cpuMs += (Number(f[11]) + Number(f[12])) * tick;
      const proc = readFileSync(`/proc/${p}/comm`, "utf8").trim();
      for (const t of readdirSync(`/proc/${p}/task`)) {
        const status = readFileSync(`/proc/${p}/task/${t}/status`, "utf8");
        const n = Number(/^voluntary_ctxt_switches:\s+(\d+)/m.exec(status)?.[1] ?? 0);
        const ms = Number(readFileSync(`/proc/${p}/task/${t}/schedstat`, "utf8").split(" ")[0]) / 1e6;
        byThread[`${p}/${t}`] = { name: `${proc}/${readFileSync(`/proc/${p}/task/${t}/comm`, "utf8").trim()}`, n, ms };
      }
    } catch {
      /* ended meanwhile */
    }
  }
  return { cpuMs, byThread, at: performance.now() };
}

// Wake-ups between two readings of treeActivity, by thread name, and the
// processor time of the threads that were there at the second. A thread
// that ended in between took its figures with it; one that began counts
// from zero.
function between(a, b) {
  const byName = {};
  let cpuMs = 0;
  for (const [id, { name, n, ms }] of Object.entries(b.byThread)) {
    byName[name] = (byName[name] ?? 0) + n - (a.byThread[id]?.n ?? 0);
    cpuMs += ms - (a.byThread[id]?.ms ?? 0);
  }
  return { byName, cpuMs };
}

// --- what is measured ------------------------------------------------------------
const opts = { runs: 5, presses: 50, chromium: false, smoke: false, trace: false };
const args = process.argv.slice(2);
const what = args.shift() ?? "all";
for (let i = 0; i < args.length; i++) {
  if (args[i] === "--runs") opts.runs = Number(args[++i]);
  else if (args[i] === "--presses") opts.presses = Number(args[++i]);
  else if (args[i] === "--chromium") opts.chromium = true;
  else if (args[i] === "--smoke") opts.smoke = true;
  else if (args[i] === "--trace") opts.trace = true;
  else throw new Error(`unknown argument ${args[i]}`);
}
if (opts.smoke) Object.assign(opts, { runs: 1, presses: 2 });
const settle = opts.smoke ? 800 : 2000;
// How long a picture must stay unchanged to count as the one a key led to.
const keySettle = opts.smoke ? 300 : 500;

const program = [BIN];
const floor = [FLOOR];

// The floor's page as a file, for the browser window of the comparison.
function chromiumCommand(w) {
  const page = join(w.root, "floor.html");
  writeFileSync(page, spawnSync(FLOOR, ["--print-page"], { encoding: "utf8" }).stdout);
  const profile = join(w.root, "chromium");
  return [CHROMIUM, "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", "--no-default-browser-check", `--user-data-dir=${profile}`,
    "--window-size=540,960", `--app=file://${page}`];
}

// One fresh world: `prepare` seeds it, then the command starts and settles.
async function once(cmd, { prepare, title = "Floor", after } = {}) {
  const w = await World.create();
  try {
    prepare?.(w);
    const started = w.launch(typeof cmd === "function" ? cmd(w) : cmd, { title, settle });
    return await (after ? after(w, started) : started);
  } finally {
    await w.close();
  }
}

const sizes = [
  ["empty board", 0],
  ["200 widgets", 200],
  ["1,000 widgets", 1000],
];

async function memory() {
  console.log("# idle memory of the process tree once it holds still (within 1 % over 10 s): dirty, USS and PSS");
  const settled = (w, s) => settledMemory(s.pid, opts.smoke ? { window: 2, limit: 2000, first: 300 } : {});
  const runs = { floor: [], chromium: [] };
  const programRuns = sizes.map(() => []);
  let floorParts = {};
  let programParts = {};
  for (let run = 0; run < opts.runs; run++) {
    const f = await once(floor, { after: settled });
    runs.floor.push(f);
    floorParts = f.byName;
    for (const [i, [, n]] of sizes.entries()) {
      const p = await once(program, { prepare: (w) => w.writeStore(boardStore(n)), title: "Lumarix", after: settled });
      programRuns[i].push(p);
      if (n === 200) programParts = p.byName;
    }
    if (opts.chromium) runs.chromium.push(await once(chromiumCommand, { after: settled }));
  }
  console.log(`load average ${load()}`);
  const unsettled = [...runs.floor, ...programRuns.flat(), ...runs.chromium].filter((m) => !m.settled).length;
  if (unsettled) console.log(`${unsettled} measurement(s) did not hold still in the time allowed: taken as they were`);
  const waited = [...runs.floor, ...programRuns.flat()].map((m) => m.waitedMs / 1000);
  console.log(`held still after ${Math.min(...waited).toFixed(1)}-${Math.max(...waited).toFixed(1)} s`);
  for (const kind of ["dirty", "uss", "pss"]) {
    const of = (xs) => xs.map((m) => m[kind]);
    report(`${kind.toUpperCase()} floor (bare WebKitGTK window)`, of(runs.floor), "MB");
    for (const [i, [label]] of sizes.entries()) report(`${kind.toUpperCase()} program, ${label}`, of(programRuns[i]), "MB", of(runs.floor));
    if (opts.chromium) {
      report(`${kind.toUpperCase()} Chromium app window`, of(runs.chromium), "MB", of(runs.floor));
      console.log(`${kind.toUpperCase()} program, 200 widgets / Chromium ratio ${(median(of(programRuns[1])) / median(of(runs.chromium))).toFixed(3)}`);
    }
  }
  console.log(`by process (dirty/USS/PSS MB), last run: floor: ${breakdown(floorParts)}`);
  console.log(`                      program, 200 widgets: ${breakdown(programParts)}`);
}

// Hides the window with the shortcut (the floor grabs the same key with
// --shortcut) and waits until no window of the process is viewable.
async function hideByShortcut(w, pid) {
  const visible = () =>
    spawnSync("xdotool", ["search", "--onlyvisible", "--pid", String(pid)], { env: w.env, encoding: "utf8" }).stdout.trim() !== "";
  for (let attempt = 0; attempt < 3 && visible(); attempt++) {
    spawnSync("xdotool", ["key", "ctrl+shift+space"], { env: w.env });
    for (let i = 0; i < 50 && visible(); i++) await sleep(100);
  }
  if (visible()) throw new Error("the window did not hide on the shortcut");
}

// A hidden resident program should sleep: wake-ups and processor time per
// second of the whole tree once hidden. The web engine does work of its own
// after a page is hidden, in both programs: a garbage collection 5-80 s
// later (sometimes a second one), and a message to the hidden page's process
// every 10 s for the first 20-40 s. Whether one 10-s count catches such a
// burst is luck; so the minute after hiding is counted in twelve windows of
// 5 s, and the figure is the median window (what the tree does between
// bursts), beside the whole minute's mean (bursts included; its processor
// time counts the threads that ended too).
async function idle() {
  const windowMs = opts.smoke ? 500 : 5000;
  const windows = opts.smoke ? 2 : 12;
  console.log(`# hidden and idle, 200 widgets: wake-ups (voluntary context switches) and processor time per second, ${windows} windows of ${windowMs / 1000} s after hiding`);
  const measure = async (w, s) => {
    await settledMemory(s.pid, opts.smoke ? { window: 2, limit: 2000, first: 300 } : {});
    await hideByShortcut(w, s.pid);
    await sleep(opts.smoke ? 300 : 3000);
    const readings = [treeActivity(s.pid)];
    for (let i = 0; i < windows; i++) {
      await sleep(windowMs - (performance.now() - readings[readings.length - 1].at));
      readings.push(treeActivity(s.pid));
    }
    const perSecond = (a, b, v) => v / ((b.at - a.at) / 1000);
    const total = (byName) => Object.values(byName).reduce((sum, n) => sum + n, 0);
    const wake = [];
    const cpu = [];
    for (let i = 1; i < readings.length; i++) {
      const [a, b] = [readings[i - 1], readings[i]];
      const d = between(a, b);
      wake.push(perSecond(a, b, total(d.byName)));
      cpu.push(perSecond(a, b, d.cpuMs));
    }
    if (opts.trace) {
      // Each window's wake-ups by thread: which threads make the windows that
      // are not quiet, and when after hiding.
      for (let i = 1; i < readings.length; i++) {
        const woke = Object.entries(between(readings[i - 1], readings[i]).byName).filter(([, n]) => n > 0);
        process.stderr.write(`${s.pid} window ${i}: ${woke.map(([name, n]) => `${name} ${n}`).join(", ")}\n`);
      }
    }
    const [first, last] = [readings[0], readings[readings.length - 1]];
    const perThread = Object.entries(between(first, last).byName)
      .map(([name, n]) => [name, perSecond(first, last, n)])
      .sort((x, y) => y[1] - x[1]);
    return {
      wakeups: median(wake),
      cpu: median(cpu),
      wakeupsMean: perThread.reduce((sum, [, r]) => sum + r, 0),
      cpuMean: perSecond(first, last, last.cpuMs - first.cpuMs),
      perThread: perThread.filter(([, r]) => r >= 0.05),
    };
  };
  const f = [];
  const p = [];
  for (let run = 0; run < opts.runs; run++) {
    f.push(await once([...floor, "--shortcut"], { after: measure }));
    p.push(await once(program, { prepare: (w) => w.writeStore(boardStore(200)), title: "Lumarix", after: measure }));
  }
  console.log(`load average ${load()}`);
  const of = (runs, key) => runs.map((r) => r[key]);
  report("wake-ups/s floor, hidden", of(f, "wakeups"), "/s");
  report("wake-ups/s program, hidden", of(p, "wakeups"), "/s", of(f, "wakeups"));
  report("  floor, the minute's mean", of(f, "wakeupsMean"), "/s");
  report("  program, the minute's mean", of(p, "wakeupsMean"), "/s", of(f, "wakeupsMean"));
  report("CPU ms/s floor, hidden", of(f, "cpu"), "ms");
  report("CPU ms/s program, hidden", of(p, "cpu"), "ms", of(f, "cpu"));
  report("  floor, the minute's mean", of(f, "cpuMean"), "ms");
  report("  program, the minute's mean", of(p, "cpuMean"), "ms", of(f, "cpuMean"));
  const threads = (r) => r.perThread.map(([name, n]) => `${name} ${n.toFixed(2)}`).join(", ");
  console.log(`by thread (wake-ups/s over the minute), last run: floor: ${threads(f[f.length - 1])}`);
  console.log(`                                              program: ${threads(p[p.length - 1])}`);
}

async function startup() {
  console.log("# cold start: exec to the window's settled picture (board painted), 200 widgets");
  const floorMs = [];
  const programMs = [];
  const floorLooks = [];
  const programLooks = [];
  for (let run = 0; run < opts.runs; run++) {
    const f = await once(floor);
    const p = await once(program, { prepare: (w) => w.writeStore(boardStore(200)), title: "Lumarix" });
    floorMs.push(f.painted_ms);
    programMs.push(p.painted_ms);
    floorLooks.push(f.looks_painted_ms);
    programLooks.push(p.looks_painted_ms);
  }
  console.log(`load average ${load()}`);
  report("floor", floorMs, "ms");
  report("program", programMs, "ms", floorMs);
  // A later paint that only moves anti-aliased edges by a few levels is not
  // seen: when the picture stopped changing visibly.
  report("floor, looks painted", floorLooks, "ms");
  report("program, looks painted", programLooks, "ms", floorLooks);
}

// Each show's steps, from the key press: mapped, first picture, settled
// picture (painted), p50 and p95 over the presses that showed the window.
function showSteps(name, shown, base) {
  check(name, shown.ms);
  const q = (xs) => `p50 ${quantile(xs, 0.5).toFixed(2)} ms  p95 ${quantile(xs, 0.95).toFixed(2)} ms`;
  const ratio = base ? `  ratio p50 ${(quantile(shown.ms, 0.5) / quantile(base.ms, 0.5)).toFixed(2)}` +
    `  p95 ${(quantile(shown.ms, 0.95) / quantile(base.ms, 0.95)).toFixed(2)}` : "";
  console.log(`${name.padEnd(10)} to painted: ${q(shown.ms)}  max ${Math.max(...shown.ms).toFixed(2)} ms  n ${shown.ms.length}${ratio}`);
  console.log(`${"".padEnd(10)} to mapped:  ${q(shown.mapped)}`);
  console.log(`${"".padEnd(10)} to first picture: ${q(shown.first)}  pictures per show: median ${median(shown.pictures)}, max ${Math.max(...shown.pictures)}`);
}

async function shortcut() {
  console.log(`# global shortcut: press to the window mapped and painted, ${opts.presses} presses, 200 widgets;` +
    " the floor hides and shows its window on the same key");
  const keys = (title) => (w, s) => w.keys(s.pid, title, ["ctrl+shift+space", "ctrl+shift+space"], { rounds: opts.presses, settle: keySettle });
  const shows = (res) => res.find((k) => k.shows) ?? { ms: [], mapped: [], first: [], pictures: [] };
  const base = shows(await once([...floor, "--shortcut"], { after: keys("Floor") }));
  const shown = shows(await once(program, { prepare: (w) => w.writeStore(boardStore(200)), title: "Lumarix", after: keys("Lumarix") }));
  console.log(`load average ${load()}`);
  showSteps("floor", base);
  showSteps("program", shown, base);
  // Hidden for longer than the program waits before its web process gives
  // memory back (5 s), so each show builds again what that release dropped.
  const rounds = opts.smoke ? 1 : Math.max(2, Math.round(opts.presses / 5));
  const pause = opts.smoke ? 400 : 8000;
  console.log(`# the same after ${pause / 1000} s hidden, ${rounds} presses`);
  const longKeys = (title) => (w, s) =>
    w.keys(s.pid, title, ["ctrl+shift+space", "ctrl+shift+space"], { rounds, pause, settle: keySettle });
  const longBase = shows(await once([...floor, "--shortcut"], { after: longKeys("Floor") }));
  const longShown = shows(await once(program, { prepare: (w) => w.writeStore(boardStore(200)), title: "Lumarix", after: longKeys("Lumarix") }));
  console.log(`load average ${load()}`);
  showSteps("floor", longBase);
  showSteps("program", longShown, longBase);
}

// The sidebar's width and borders: its tab highlight fades for 0.2 s, which
// the board's own figure leaves out.
const SIDEBAR_PX = 72;
// The window's frame: its border (rounded, radius 12) fades to the Edit Mode
// colour over 0.3 s, which the board's own figure leaves out too.
const FRAME_PX = 12;

async function tab() {
  console.log("# tabs of 1,000 and 200 widgets: switching to them, Edit Mode on and off there (in-app shortcuts), key to painted");
  const rounds = opts.smoke ? 1 : 10;
  const keys = ["ctrl+2", "ctrl+e", "ctrl+e", "ctrl+3", "ctrl+e", "ctrl+e", "ctrl+1"];
  const res = await once(program, {
    prepare: (w) => w.writeStore(boardStore(10, { secondTab: 1000, thirdTab: 200 })),
    title: "Lumarix",
    after: (w, s) => ({
      window: w.keys(s.pid, "Lumarix", keys, { rounds, settle: keySettle }),
      board: w.keys(s.pid, "Lumarix", keys, { rounds, settle: keySettle, skipLeft: SIDEBAR_PX, inset: FRAME_PX }),
    }),
  });
  console.log(`load average ${load()}`);
  const figures = [
    ["tab of 1,000 widgets", 0],
    ["Edit Mode on, 1,000 widgets", 1],
    ["Edit Mode off, 1,000 widgets", 2],
    ["tab of 200 widgets", 3],
    ["Edit Mode on, 200 widgets", 4],
    ["Edit Mode off, 200 widgets", 5],
    ["back to a tab of 10 widgets", 6],
  ];
  for (const [name, i] of figures) {
    report(`${name}, board painted`, res.board[i].ms, "ms");
    report("  whole window settled", res.window[i].ms, "ms");
  }
}

// Calls made from inside the page through WebDriver: `body` runs as an async
// script and returns milliseconds.
async function inPage(binary, body, prepare) {
  const w = await World.create();
  try {
    prepare?.(w);
    const d = await w.drive(binary);
    return await d.executeAsyncScript(`const done = arguments[arguments.length - 1];
      (async () => { ${body} })().then(done, (e) => done({ error: String(e) }));`);
  } finally {
    await w.close();
  }
}

// A call the way page/shell/bridge.ts makes it: the call as one JSON text,
// its longest text argument of 64 KiB or more beside it, the envelope read
// back from JSON text.
const lmxCall = `async (cmd, args) => {
  let attach = null;
  for (const [k, v] of Object.entries(args)) {
    if (typeof v === "string" && v.length >= 64 * 1024 && (attach === null || v.length > args[attach].length)) attach = k;
  }
  const post = (m) => window.webkit.messageHandlers.lmx.postMessage(m);
  if (attach === null) return JSON.parse(await post(JSON.stringify({ cmd, args })));
  const { [attach]: text, ...rest } = args;
  return JSON.parse(await post([JSON.stringify({ cmd, args: rest, attach }), text]));
}`;

// performance.now() is coarse in the web engine, so each figure is the mean
// of a batch of sequential calls. `call` is the page's own way of calling its
// host and reading the answer.
const roundTrips = (call) => `
  const call = ${call};
  const batch = 20, out = [];
  for (let i = 0; i < 100; i++) await call();
  for (let b = 0; b < ${opts.smoke ? 5 : 200}; b++) {
    const t0 = performance.now();
    for (let i = 0; i < batch; i++) {
      const r = await call();
      if (!r.ok) throw new Error(r.error);
    }
    out.push((performance.now() - t0) / batch);
  }
  return out;`;

async function roundtrip() {
  console.log("# command round trip page -> host -> page (means of batches of 20 calls)");
  const f = await inPage(FLOOR, roundTrips(`() => window.webkit.messageHandlers.floor.postMessage({ cmd: "hello", args: {} })`));
  const p = await inPage(BIN, roundTrips(`((post) => () => post("greet", { name: "bench" }))(${lmxCall})`), (w) => w.writeStore(boardStore(0)));
  if (f.error || p.error) throw new Error(f.error ?? p.error);
  console.log(`load average ${load()}`);
  for (const [name, v, base] of [["floor", f], ["program (greet)", p, f]]) {
    check(name, v);
    console.log(`${name.padEnd(20)} p50 ${quantile(v, 0.5).toFixed(3)} ms  p99 ${quantile(v, 0.99).toFixed(3)} ms` +
      (base ? `  ratio p50 ${(quantile(v, 0.5) / quantile(base, 0.5)).toFixed(2)}` : ""));
  }
}

// The page's way of finding what changed in a value's JSON text since the
// text last set, as page/shell/store.ts does it (textChange).
const textChange = `(before, after) => {
  const BLOCK = 1024;
  const shorter = Math.min(before.length, after.length);
  let head = 0;
  while (head + BLOCK <= shorter && before.slice(head, head + BLOCK) === after.slice(head, head + BLOCK)) head += BLOCK;
  while (head < shorter && before.charCodeAt(head) === after.charCodeAt(head)) head++;
  if (head > 0 && before.charCodeAt(head - 1) >= 0xd800 && before.charCodeAt(head - 1) <= 0xdbff) head--;
  let tail = 0;
  const room = shorter - head;
  while (tail + BLOCK <= room && before.slice(before.length - tail - BLOCK, before.length - tail) ===
    after.slice(after.length - tail - BLOCK, after.length - tail)) tail += BLOCK;
  while (tail < room && before.charCodeAt(before.length - 1 - tail) === after.charCodeAt(after.length - 1 - tail)) tail++;
  if (tail > 0 && before.charCodeAt(before.length - tail) >= 0xdc00 && before.charCodeAt(before.length - tail) <= 0xdfff) tail--;
  return { at: head, remove: before.length - head - tail, text: after.slice(head, after.length - tail) };
}`;

async function store() {
  console.log("# saving a store of 10,000 items from the page: the value handed to the host, then written (atomic, synced)");
  const doc = JSON.stringify(boardStore(10000).profile_data);
  const r = await inPage(BIN, `
    const post = ${lmxCall};
    const call = async (cmd, args) => { const r = await post(cmd, args); if (!r.ok) throw new Error(r.error); return r.value; };
    const textChange = ${textChange};
    const { rid } = await call("plugin:store|load", { path: "store.json" });
    const value = ${doc};
    const runs = ${opts.smoke ? 2 : 16};
    const out = { set: [], save: [], text: [], change: [], whole: [], wholeText: [] };
    // As page/shell/store.ts sets a value: its JSON text, whole the first
    // time, then only what changed since the text last set, against its tag.
    // Each round changes one widget somewhere in the board.
    let last = null;
    for (let i = 0; i < runs; i++) {
      value.commonItems[(i * 3571) % value.commonItems.length].title = "run " + i;
      const t0 = performance.now();
      const json = JSON.stringify(value);
      const tt = performance.now();
      const tag = "bench:" + i;
      let tc = tt;
      if (last) {
        const { at, remove, text } = textChange(last.text, json);
        tc = performance.now();
        await call("plugin:store|set", { rid, key: "profile_data", change: { base: last.tag, at, remove }, text, tag });
      } else {
        await call("plugin:store|set", { rid, key: "profile_data", json, tag });
      }
      last = { text: json, tag };
      const t1 = performance.now();
      await call("plugin:store|save", { rid });
      if (i === 0) continue; // the whole text, measured below
      out.set.push(t1 - t0);
      out.text.push(tt - t0);
      out.change.push(tc - tt);
      out.save.push(performance.now() - t1);
    }
    // A value set for the first time since the page started goes whole.
    for (let i = 0; i < runs; i++) {
      value.commonItems[0].title = "whole " + i;
      const t0 = performance.now();
      const json = JSON.stringify(value);
      const tt = performance.now();
      await call("plugin:store|set", { rid, key: "profile_data", json, tag: "whole:" + i });
      out.whole.push(performance.now() - t0);
      out.wholeText.push(tt - t0);
    }
    return out;`, (w) => w.writeStore(boardStore(0)));
  if (r.error) throw new Error(r.error);
  console.log(`load average ${load()}`);
  report("10,000 items set and saved", r.set.map((v, i) => v + r.save[i]), "ms");
  report("  of which handed to the host", r.set, "ms");
  report("    of which the value's JSON text", r.text, "ms");
  report("    of which finding what changed", r.change, "ms");
  report("  of which written", r.save, "ms");
  report("set whole (first set of a value)", r.whole, "ms");
  report("  of which the value's JSON text", r.wholeText, "ms");
}

// How long the main loop holds while slow work runs, measured from outside:
// the longest time the main window took to answer a _NET_WM_PING sent every
// 50 ms (a desktop greys out a window that stays silent for a few seconds).
// The work: a picture at the size limit pasted from the clipboard (an
// X client of its own offers it); a store saved on a disk whose every fsync
// is slow (tests/shims/slow_fsync.cpp); a flood of calls from the page.
async function freeze() {
  const side = opts.smoke ? 1500 : 11585;
  const delayMs = opts.smoke ? 200 : 3000;
  const flood = opts.smoke ? 500 : 20000;
  console.log("# the longest hold of the main loop (the main window's answer to a _NET_WM_PING every 50 ms; goal under 100 ms)");
  const png = join(tmpdir(), `lmx-bench-${process.pid}-${side}.png`);
  await writeLargePng(png, side, side, { black: true });
  const slowDisk = (w) => {
    const wrapper = join(w.root, "lmx-slow-disk");
    writeFileSync(wrapper, `#!/bin/sh\nLD_PRELOAD=${SLOW_FSYNC} LMX_FSYNC_DELAY_MS=${delayMs} exec ${BIN} "$@"\n`, { mode: 0o755 });
    return wrapper;
  };
  const cases = [
    {
      name: `a ${side}x${side} PNG pasted`,
      prepare: (w) => {
        const owner = spawn("xclip", ["-selection", "clipboard", "-t", "image/png", "-i", png], { env: w.env, stdio: "ignore" });
        w.procs.push(owner);
      },
      body: `const r = await post("save_clipboard_image", {});
        return r.ok && typeof r.value === "string" ? "saved" : "not saved: " + (r.ok ? "nothing" : r.error);`,
    },
    {
      name: `a save, every fsync ${delayMs} ms slow`,
      binary: slowDisk,
      body: `const call = async (cmd, args) => { const r = await post(cmd, args); if (!r.ok) throw new Error(r.error); return r.value; };
        const { rid } = await call("plugin:store|load", { path: "store.json" });
        await call("plugin:store|set", { rid, key: "bench", json: JSON.stringify({ at: Date.now() }), tag: "bench:1" });
        await call("plugin:store|save", { rid });
        return "saved";`,
    },
    {
      name: `${flood.toLocaleString("en")} calls at once`,
      body: `const answers = await Promise.all(Array.from({ length: ${flood} }, () => post("greet", { name: "bench" })));
        return answers.every((r) => r.ok) ? "answered" : "not all answered";`,
    },
  ];
  const holds = cases.map(() => []);
  const outcomes = cases.map(() => ({}));
  try {
    for (let run = 0; run < opts.runs; run++) {
      for (const [i, c] of cases.entries()) {
        const w = await World.create();
        try {
          w.writeStore(boardStore(200));
          c.prepare?.(w);
          const d = await w.drive(c.binary?.(w) ?? BIN);
          const meter = await w.startMeter();
          await meter.reset();
          const outcome = await d.executeAsyncScript(`const done = arguments[arguments.length - 1];
            const post = ${lmxCall};
            (async () => { ${c.body} })().then(done, (e) => done("failed: " + e));`);
          holds[i].push(await meter.hold());
          outcomes[i][outcome] = (outcomes[i][outcome] ?? 0) + 1;
        } finally {
          await w.close();
        }
      }
    }
  } finally {
    rmSync(png, { force: true });
  }
  console.log(`load average ${load()}`);
  for (const [i, c] of cases.entries()) {
    report(`longest hold, ${c.name}`, holds[i], "ms");
    console.log(`  ${Object.entries(outcomes[i]).map(([o, n]) => `${o}: ${n}`).join(", ")}`);
  }
}

const all = { memory, idle, startup, shortcut, tab, store, roundtrip, freeze };
if (what !== "all" && !all[what]) throw new Error(`unknown benchmark ${what}: ${Object.keys(all).join(", ")} or all`);
console.log(`load average at start ${load()} (${what}, ${opts.runs} runs)`);
for (const [name, fn] of Object.entries(all)) {
  if (what === "all" || what === name) await fn();
}
