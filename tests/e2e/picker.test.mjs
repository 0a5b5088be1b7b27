import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync, readdirSync, writeFileSync, existsSync, chmodSync } from "node:fs";
import { join } from "node:path";
import { World, waitFor, sleep, BIN } from "./harness.mjs";

const SWATCH = new URL("./swatch.py", import.meta.url).pathname;

// The web engine's page processes among the descendants of `root`.
function webProcesses(root) {
  const children = new Map();
  for (const name of readdirSync("/proc").filter((n) => /^\d+$/.test(n))) {
    try {
      const stat = readFileSync(`/proc/${name}/stat`, "utf8");
      const ppid = Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
      children.set(ppid, [...(children.get(ppid) ?? []), Number(name)]);
    } catch {
      /* ended meanwhile */
    }
  }
  const found = [];
  const todo = [...(children.get(root) ?? [])];
  while (todo.length > 0) {
    const pid = todo.pop();
    try {
      if (readFileSync(`/proc/${pid}/comm`, "utf8").startsWith("WebKitWebProces")) found.push(pid);
    } catch {
      /* ended meanwhile */
    }
    todo.push(...(children.get(pid) ?? []));
  }
  return found;
}

async function startPick(d) {
  await d.executeScript(
    `window.__pick = undefined;
     window.webkit.messageHandlers.lmx.postMessage({ cmd: "pick_screen_color", args: {} })
       .then((e) => (window.__pick = e), (e) => (window.__pick = { bridge: String(e) }));`,
  );
}
const pickResult = (d) => d.executeScript("return window.__pick ?? null");

function geometry(w, id) {
  const out = w.x("xdotool", ["getwindowgeometry", id]).out;
  const m = /Position: (-?\d+),(-?\d+)/.exec(out);
  return m ? { x: +m[1], y: +m[2] } : null;
}

test("a pick answers the colour under a click and a cancel answers Cancelled", async (t) => {
  const w = await World.create();
  t.after(() => w.close());
  const d = await w.launch(["--hidden"]);
  w.x("xsetroot", ["-solid", "#102030"]);
  const swatch = await w.startHelper(SWATCH, ["#38BDF8", "600", "300"], "the swatch");
  await w.recordEvents(["eyedropper-color"]);

  // A left button held when the pick starts does not pick.
  w.x("xdotool", ["mousemove", "50", "50", "mousedown", "1"]);
  await startPick(d);
  await sleep(400);
  assert.equal(await pickResult(d), null);
  const bubble = await waitFor(() => w.visibleWindowsNamed("EyeDropper")[0], { what: "the bubble" });
  // The bubble's page runs in the main window's web process.
  assert.equal(webProcesses(w.programPids()[0]).length, 1);
  w.x("xdotool", ["mouseup", "1"]);
  await sleep(200);
  assert.equal(await pickResult(d), null);

  w.x("xdotool", ["mousemove", "700", "400"]);
  await waitFor(async () => {
    const g = geometry(w, bubble);
    return g && g.x === 718 && g.y === 418;
  }, { what: "the bubble beside the cursor" });
  w.x("xdotool", ["mousedown", "1"]);
  await sleep(100);
  w.x("xdotool", ["mouseup", "1"]);
  const r = await waitFor(() => pickResult(d), { what: "the pick's answer" });
  assert.deepEqual(r, { ok: true, value: "#38BDF8" });
  const events = (await w.events()).filter(([n]) => n === "eyedropper-color").map(([, p]) => p);
  assert.deepEqual(events, ["#102030", "#38BDF8"]);
  await waitFor(() => w.visibleWindowsNamed("EyeDropper").length === 0, { what: "the bubble hidden" });
  await waitFor(() => w.visibleWindowsNamed("Lumarix").length === 1, { what: "the main window shown" });
  assert.equal(w.x("xdotool", ["getactivewindow", "getwindowname"]).out, "Lumarix");

  // Escape cancels.
  await startPick(d);
  await waitFor(() => w.visibleWindowsNamed("EyeDropper")[0], { what: "the bubble again" });
  w.x("xdotool", ["keydown", "Escape"]);
  await sleep(100);
  w.x("xdotool", ["keyup", "Escape"]);
  assert.deepEqual(await waitFor(() => pickResult(d), { what: "the cancel" }), { ok: false, error: "Cancelled" });

  // So does the right button; the root's colour is picked after it elsewhere.
  await startPick(d);
  w.x("xdotool", ["mousemove", "20", "1000"]);
  await sleep(100);
  w.x("xdotool", ["mousedown", "3"]);
  await sleep(100);
  w.x("xdotool", ["mouseup", "3"]);
  assert.deepEqual(await waitFor(() => pickResult(d), { what: "the right-button cancel" }), { ok: false, error: "Cancelled" });

  await startPick(d);
  await sleep(100);
  w.x("xdotool", ["mousedown", "1"]);
  await sleep(100);
  w.x("xdotool", ["mouseup", "1"]);
  assert.deepEqual(await waitFor(() => pickResult(d), { what: "the root pick" }), { ok: true, value: "#102030" });

  // Clicks with no hold (a touchpad's tap) pick, one after another, and the
  // window under the eyedropper never sees them. The point lies on the
  // swatch beside the main window, which each pick brings back.
  w.x("xdotool", ["mousemove", "640", "450"]);
  for (let i = 0; i < 3; i++) {
    const before = (await w.events()).length;
    await startPick(d);
    // The pick's first colour comes once it holds the pointer.
    await waitFor(async () => (await w.events()).length > before, { what: "the pick to start" });
    w.x("xdotool", ["click", "1"]);
    assert.deepEqual(await waitFor(() => pickResult(d), { what: `tap ${i + 1}'s pick` }), { ok: true, value: "#38BDF8" });
  }
  await sleep(300);
  assert.doesNotMatch(swatch.log, /pressed/);
  // Outside a pick the same click reaches the swatch.
  w.x("xdotool", ["click", "1"]);
  await waitFor(() => swatch.log.includes("pressed 1"), { what: "the swatch to see a click" });
});

test("a Quit from the tray while a pick runs ends the program with exit code 0", async (t) => {
  const w = await World.create();
  t.after(() => w.close());
  await w.startSessionBus();
  // WebDriver starts the program; a wrapper keeps its exit code.
  const exitFile = join(w.root, "exit-code");
  const wrapper = join(w.root, "lmx-wrapper.sh");
  writeFileSync(wrapper, `#!/bin/sh\n"${BIN}" "$@"\necho $? > "${exitFile}"\n`);
  chmodSync(wrapper, 0o755);
  const d = await w.launch(["--hidden"], { binary: wrapper });
  await startPick(d);
  await waitFor(() => w.visibleWindowsNamed("EyeDropper")[0], { what: "the bubble" });
  await w.clickTrayMenu("Quit");
  const code = await waitFor(() => existsSync(exitFile) && readFileSync(exitFile, "utf8").trim(), {
    what: "the program's exit",
  });
  assert.equal(code, "0");
});
