// The window's page when its web process dies: it comes back, again and
// again, and tells the user what happened.
import { test } from "node:test";
import assert from "node:assert/strict";
import { existsSync, readFileSync, readdirSync, readlinkSync, rmSync } from "node:fs";
import { join } from "node:path";
import { World, waitFor } from "./harness.mjs";

const mainVisible = (w) => w.visibleWindowsNamed("Lumarix").length >= 1;
const count = (text, part) => text.split(part).length - 1;

// The web processes the program started, read from /proc (quick enough to
// poll every few milliseconds).
function webProcessesOf(pid) {
  const children = [];
  try {
    for (const task of readdirSync(`/proc/${pid}/task`)) {
      children.push(...readFileSync(`/proc/${pid}/task/${task}/children`, "utf8").split(" ").filter(Boolean));
    }
  } catch {
    /* the program is gone, or one of its threads */
  }
  return children.filter((p) => {
    try {
      return readFileSync(`/proc/${p}/comm`, "utf8").startsWith("WebKitWebProces");
    } catch {
      return false;
    }
  });
}

// Run without WebDriver: its session ends with the page's web process.
test("a web process killed five times in a row: the page comes back each time and is told, and the window keeps answering", async (t) => {
  const w = await World.create();
  t.after(() => w.close());
  w.writeStore({ settings: { language: "en", checkForUpdates: false } });
  const program = w.spawnProgram();
  const told = 'The page of window "main" listens to page-reloaded, held for it: sent';
  await waitFor(() => mainVisible(w), { timeout: 60000, what: "the window" });
  const webProcesses = () => webProcessesOf(program.pid);
  // The main window's page and the colour picker's share a web process
  // until the first loss; each may get its own after it: all are killed.
  await waitFor(() => webProcesses().length > 0, {
    timeout: 60000,
    what: "the web process",
  });
  // The page's start-up writes the guide's sample picture: it has started.
  await waitFor(() => existsSync(join(w.dataDir, "lmx_icon.png")), { timeout: 60000, what: "the page" });
  const meter = await w.startFreezeMeter();

  for (let kill = 1; kill <= 5; kill++) {
    const killed = webProcesses();
    for (const p of killed) process.kill(Number(p), "SIGKILL");
    await waitFor(() => {
      const now = webProcesses();
      return now.length > 0 && now.every((p) => !killed.includes(p)) && now;
    }, { timeout: 60000, what: `new web processes after kill ${kill}` });
    // The notice's listener runs only on the board the page shows once it
    // has started: the page is back, and it hears why.
    await waitFor(() => count(program.output, told) === kill, {
      timeout: 60000,
      what: `the page to start again and hear of kill ${kill}`,
    });
  }
  assert.equal(count(program.output, 'window "main" crashed; reloading the page'), 5);
  assert.ok(!program.output.includes("not loaded again"), program.output);
  assert.ok(mainVisible(w), "the window stays");
  await meter.assertAnswering("five losses of the web process and the reloads");
  assert.equal(program.exitCode, null);
});

// A page that keeps dying before it can start is given up on: a native
// message says so, and the tray's Show offers a restart, which starts the
// program again with its window shown, even where it starts hidden.
test("a page given up on: the message, Show offers a restart, and the program comes back shown", async (t) => {
  const w = await World.create();
  t.after(() => w.close());
  await w.startSessionBus();
  w.writeStore({ settings: { language: "en", checkForUpdates: false, showWindowOnStartup: false } });
  const program = w.spawnProgram(["--minimized"]);
  await w.trayItem();
  await waitFor(() => existsSync(join(w.dataDir, "lmx_icon.png")), { timeout: 60000, what: "the page" });
  assert.ok(!mainVisible(w), "started hidden");

  // Each web process is killed as soon as it runs, before its page can make
  // a call, until the program gives up. Not sooner: the web engine ends the
  // whole program when it cannot read a new web process's id, which the web
  // process sends first thing through the socket its fourth argument names.
  // It is killed once the program closed its end of that socket.
  const gaveUp = /window "main" crashed; it did so before the page could start/;
  const socketOf = (pid, fd) => {
    try {
      return /^socket:\[(\d+)\]$/.exec(readlinkSync(`/proc/${pid}/fd/${fd}`))?.[1];
    } catch {
      return undefined;
    }
  };
  const heldBy = (pid, inode) => {
    try {
      return readdirSync(`/proc/${pid}/fd`).some((fd) => socketOf(pid, fd) === inode);
    } catch {
      return false;
    }
  };
  // The web processes there now are long past it; of each new one, the
  // program's end of its id socket.
  const idSockets = new Map(webProcessesOf(program.pid).map((p) => [p, null]));
  const running = (p) => {
    if (!idSockets.has(p)) {
      let fd;
      try {
        fd = readFileSync(`/proc/${p}/cmdline`, "utf8").split("\0")[3];
      } catch {
        return false;
      }
      // Not yet the web process's own arguments: still starting it.
      if (!fd) return false;
      const own = socketOf(p, fd);
      // Seen only once it sent its id: the program's end cannot be told, and
      // is given a moment to read it.
      if (!own) idSockets.set(p, Date.now());
      else {
        const peer = new RegExp(`\\s${own}\\s+\\S+\\s+(\\d+)`).exec(w.x("ss", ["-xa"]).out)?.[1];
        idSockets.set(p, peer ?? Date.now());
      }
    }
    const end = idSockets.get(p);
    if (end === null) return true;
    if (typeof end === "number") return Date.now() - end > 1000;
    return !heldBy(program.pid, end);
  };
  const kill = (p) => {
    try {
      process.kill(Number(p), "SIGKILL");
    } catch {
      /* gone already */
    }
  };
  await waitFor(
    () => {
      for (const p of webProcessesOf(program.pid).filter(running)) kill(p);
      return gaveUp.test(program.output);
    },
    { timeout: 180000, interval: 5, what: "the program to give up on the page" },
  ).catch((e) => {
    throw new Error(`${e.message}; the program wrote:\n${program.output}`);
  });
  // Answers a native message with a key, again while it stays (a key
  // pressed before it took the focus goes elsewhere), until `done`.
  const answer = (title, key, done) =>
    waitFor(
      () => {
        if (done()) return true;
        const [id] = w.visibleWindowsNamed(title);
        if (id) {
          w.x("xdotool", ["windowactivate", "--sync", id]);
          w.x("xdotool", ["key", "--clearmodifiers", key]);
        }
        return false;
      },
      { interval: 1000, what: `the message "${title}" answered` },
    ).catch((e) => {
      throw new Error(`${e.message}; the program wrote:\n${program.output}`);
    });
  await waitFor(() => w.visibleWindowsNamed("Lumarix - Error").length === 1, { what: "the message" });
  await answer("Lumarix - Error", "Return", () => w.visibleWindowsNamed("Lumarix - Error").length === 0);

  // Show from the tray: the restart is offered, and taken.
  rmSync(join(w.dataDir, "lmx_icon.png"));
  await w.trayActivate();
  await waitFor(() => w.visibleWindowsNamed("Lumarix - Restart").length === 1, { what: "the restart offered" });
  await answer("Lumarix - Restart", "alt+y", () => program.output.includes("Starting again"));
  // The same process runs the program anew, under its own name: its main
  // window shown, and a page that starts.
  await waitFor(() => mainVisible(w), { timeout: 60000, what: "the window shown after the restart" });
  await w.mainWindow();
  await waitFor(() => existsSync(join(w.dataDir, "lmx_icon.png")), { timeout: 60000, what: "the page after the restart" });
  assert.equal(program.exitCode, null, program.output);
  assert.deepEqual(w.programPids(), [program.pid]);
});
