// The window's page when its web process dies: it comes back, again and
// again, and tells the user what happened.
import { test } from "node:test";
import assert from "node:assert/strict";
import { existsSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { World, waitFor } from "./harness.mjs";

const mainVisible = (w) => w.visibleWindowsNamed("Lumarix").length >= 1;
const count = (text, part) => text.split(part).length - 1;

// The web processes the program started.
function webProcessesOf(w, pid) {
  return w
    .x("pgrep", ["-P", String(pid)])
    .out.split("\n")
    .filter((p) => {
      try {
        return p && readFileSync(`/proc/${p}/comm`, "utf8").startsWith("WebKitWebProces");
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
  const webProcesses = () => webProcessesOf(w, program.pid);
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

