// A KDE Wayland session for one test world: KWin headless with its X
// server (XWayland), KDE's portal backend and the desktop portal on the
// world's session bus. The program runs as an X11 client of XWayland and,
// seeing WAYLAND_DISPLAY, binds its global shortcut through the portal;
// keys typed through KWin's fake-input protocol reach the desktop's
// shortcut handling as a real keyboard's would.
import { spawn, spawnSync } from "node:child_process";
import { copyFileSync, chmodSync, existsSync, mkdirSync, readFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { BIN, waitFor } from "./harness.mjs";

const FAKE_KEYS = process.env.LMX_FAKE_KEYS ?? join(dirname(BIN), "lmx_fake_keys");
const SIGNALS = new URL("./portal_signals.py", import.meta.url).pathname;
// Starting a compositor, its X server and two portals on a loaded machine
// takes a while; each wait ends as soon as what it waits for is there.
const START_BOUND = 180000;

// The program that D-Bus would start for a service name.
function serviceExec(name) {
  const file = `/usr/share/dbus-1/services/${name}.service`;
  const exec = /^Exec=(\S+)/m.exec(readFileSync(file, "utf8"))?.[1];
  if (!exec) throw new Error(`no Exec line in ${file}`);
  return exec;
}

function track(child, what) {
  child.log = "";
  child.stdout?.on("data", (d) => (child.log += d));
  child.stderr?.on("data", (d) => (child.log += d));
  child.exited = null;
  child.on("exit", (code, signal) => (child.exited = signal ?? code));
  child.on("error", (e) => (child.exited = e.message));
  child.what = what;
  return child;
}

const gone = (child) => (child.exited !== null ? `${child.what} exited (${child.exited}): ${child.log.slice(-2000)}` : null);

// The value after `option` on the command line of process `pid`.
function optionOf(pid, option) {
  try {
    const args = readFileSync(`/proc/${pid}/cmdline`, "utf8").split("\0");
    const i = args.indexOf(option);
    return i >= 0 ? args[i + 1] : undefined;
  } catch {
    return undefined;
  }
}

function childrenOf(pid) {
  const r = spawnSync("pgrep", ["-P", String(pid)], { encoding: "utf8" });
  return (r.stdout ?? "").split("\n").filter(Boolean).map(Number);
}

async function stopProcess(child, signal = "SIGTERM") {
  if (child.exited !== null) return;
  child.kill(signal);
  try {
    await waitFor(() => child.exited !== null, { timeout: 15000, what: `${child.what} to end` });
  } catch {
    child.kill("SIGKILL");
  }
}

export class KdeSession {
  // Starts the session in world `w` (created with `monitors: 0`, its
  // session bus started) and points the world's environment at it.
  static async start(w) {
    const s = new KdeSession(w);
    try {
      await s.startCompositor();
      await s.startPortals();
    } catch (e) {
      await s.stop();
      throw e;
    }
    return s;
  }

  constructor(w) {
    this.w = w;
    this.procs = [];
  }

  hasOwner(name) {
    return this.w.gdbus(["--dest", "org.freedesktop.DBus", "--object-path", "/org/freedesktop/DBus",
      "--method", "org.freedesktop.DBus.NameHasOwner", name]).out === "(true,)";
  }

  async waitForName(name, child) {
    await waitFor(() => this.hasOwner(name), {
      timeout: START_BOUND,
      what: `${name} on the session bus`,
      stopIf: () => gone(child),
    });
  }

  // KWin's own binary carries a file capability that a container refuses
  // to grant ("Operation not permitted"): a plain copy of it runs. Its
  // wrapper opens the X server's listening sockets and hands them to KWin,
  // and starts the copy found first on PATH.
  async startCompositor() {
    const w = this.w;
    const bin = join(w.root, "kwin-bin");
    mkdirSync(bin, { recursive: true });
    copyFileSync("/usr/bin/kwin_wayland", join(bin, "kwin_wayland"));
    chmodSync(join(bin, "kwin_wayland"), 0o755);
    // Fake input is for allowed clients only; this session allows any. Painting
    // in software keeps the compositor light on a machine without a GPU.
    const env = { ...w.env, PATH: `${bin}:${w.env.PATH}`, KWIN_WAYLAND_NO_PERMISSION_CHECKS: "1", KWIN_COMPOSE: "Q" };
    delete env.DISPLAY;
    const wrapper = track(
      spawn("kwin_wayland_wrapper", ["--virtual", "--xwayland", "--width", "1280", "--height", "800"], {
        env,
        stdio: ["ignore", "pipe", "pipe"],
      }),
      "KWin",
    );
    this.compositor = wrapper;
    const kwin = await waitFor(() => childrenOf(wrapper.pid).find((pid) => optionOf(pid, "--xwayland-display")), {
      timeout: START_BOUND,
      what: "KWin to start",
      stopIf: () => gone(wrapper),
    });
    w.env.DISPLAY = optionOf(kwin, "--xwayland-display");
    w.env.XAUTHORITY = optionOf(kwin, "--xwayland-xauthority");
    w.env.WAYLAND_DISPLAY = optionOf(kwin, "--socket");
    w.env.XDG_CURRENT_DESKTOP = "KDE";
    // KWin owns the desktop's shortcut service; the X server answers once
    // XWayland is up.
    await this.waitForName("org.kde.kglobalaccel", wrapper);
    await waitFor(() => w.x("xprop", ["-root", "_NET_SUPPORTING_WM_CHECK"]).out.includes("window id"), {
      timeout: START_BOUND,
      what: "XWayland and KWin's window management on it",
      stopIf: () => gone(wrapper),
    });
  }

  // KDE's backend is a Qt program without Wayland support here: it runs on
  // XWayland too.
  async startPortals() {
    const w = this.w;
    for (const [name, env] of [
      ["org.freedesktop.impl.portal.desktop.kde", { ...w.env, QT_QPA_PLATFORM: "xcb" }],
      ["org.freedesktop.portal.Desktop", w.env],
    ]) {
      const child = track(spawn(serviceExec(name), [], { env, stdio: ["ignore", "pipe", "pipe"] }), name);
      this.procs.unshift(child);
      await this.waitForName(name, child);
    }
    this.signals = await w.startHelper(SIGNALS, [], "the portal's signal recorder");
  }

  // The shortcut ids of the portal's Activated signals so far.
  activations() {
    return [...this.signals.log.matchAll(/^Activated (.*)$/gm)].map((m) => m[1]);
  }

  // Types key combinations ("ctrl+shift+space") through KWin.
  keys(...combinations) {
    const r = spawnSync(FAKE_KEYS, combinations, { env: this.w.env, encoding: "utf8", timeout: 60000 });
    if (r.status !== 0) throw new Error(`lmx_fake_keys ${combinations.join(" ")}: ${r.error?.message ?? r.stderr}`);
  }

  // Ends the portals and KWin. The desktop portal has D-Bus start its
  // document store, which mounts a file system in the runtime folder: it is
  // ended and the mount waited for before the world's folders go. KWin ends
  // on SIGTERM and removes its X server's lock and sockets.
  async stop() {
    const documents = this.ownerPid("org.freedesktop.portal.Documents");
    for (const p of this.procs) await stopProcess(p);
    if (documents) {
      try {
        process.kill(documents, "SIGTERM");
      } catch {
        /* gone */
      }
      const mount = ` ${join(this.w.env.XDG_RUNTIME_DIR, "doc")} `;
      await waitFor(() => !existsSync(`/proc/${documents}`) && !readFileSync("/proc/mounts", "utf8").includes(mount), {
        what: "the document store to end",
      }).catch(() => {});
    }
    if (this.compositor) await stopProcess(this.compositor);
  }

  ownerPid(name) {
    if (!this.hasOwner(name)) return undefined;
    const out = this.w.gdbus(["--dest", "org.freedesktop.DBus", "--object-path", "/org/freedesktop/DBus",
      "--method", "org.freedesktop.DBus.GetConnectionUnixProcessID", name]).out;
    const pid = /\(uint32 (\d+),\)/.exec(out)?.[1];
    return pid ? Number(pid) : undefined;
  }
}
