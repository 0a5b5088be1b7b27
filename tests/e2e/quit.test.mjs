// Store writes and Quit: a slow disk never holds the window, and Quit waits
// for the writes under way, saying so. Quit with changes that cannot be
// stored asks before anything is dropped: Cancel keeps the program running,
// Try Again asks again while the store still cannot write, and once it can,
// the change is stored and the program ends. The same at the session's end
// where the desktop asks first (the logout is held meanwhile); where nobody
// can be asked (a signal), the change is written aside and the next start
// says where.
import { test } from "node:test";
import assert from "node:assert/strict";
import { existsSync, mkdirSync, readdirSync, readFileSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { By, Key, until } from "selenium-webdriver";
import { BIN, World, waitFor } from "./harness.mjs";

const PORTAL = new URL("./portal_standin.py", import.meta.url).pathname;

// The program's windows titled "Lumarix" other than its main window: the
// question asked at Quit.
const questions = (w) =>
  w.visibleWindowsNamed("Lumarix").filter((id) => !/= "main"$/.test(w.x("xprop", ["-id", id, "WM_WINDOW_ROLE"]).out));

async function answer(w, key) {
  const [id] = await waitFor(() => questions(w).length === 1 && questions(w), { what: "the question" });
  w.x("xdotool", ["windowactivate", "--sync", id]);
  w.x("xdotool", ["key", "--clearmodifiers", key]);
}

// A program started on a stored board whose start has been saved, with a
// change (the window pinned on top) that the store cannot write: its folder
// made read-only. `before` prepares the world before the start.
async function storeWorld(t, { before = async () => {} } = {}) {
  const w = await World.create();
  t.after(() => w.close());
  await w.startSessionBus();
  await before(w);
  w.writeStore({ settings: { language: "en", alwaysOnTop: false, checkForUpdates: false } });
  const d = await w.launch();
  await d.wait(until.elementLocated(By.css('[data-testid="main-content"]')), 30000);
  const stored = () => JSON.parse(readFileSync(w.storePath, "utf8"));
  await waitFor(() => stored().profile_data !== undefined, { what: "the start's save" });
  const unwritableChange = async () => {
    const makeWritable = w.makeDataDirReadOnly();
    await d.actions().keyDown(Key.CONTROL).sendKeys("t").keyUp(Key.CONTROL).perform();
    await d.wait(until.elementLocated(By.css('[data-testid="save-failure"]')), 30000);
    return makeWritable;
  };
  return { w, d, stored, unwritableChange };
}

// The folders of changes written aside in the program's local data folder.
const localData = (w) => join(w.env.XDG_DATA_HOME, "app.lumarix.lmx");
const writtenAside = (w) =>
  existsSync(localData(w)) ? readdirSync(localData(w)).filter((name) => name.startsWith("unsaved-")) : [];

test("Quit with a change the store cannot write asks, and stores it once it can", async (t) => {
  const { w, stored, unwritableChange } = await storeWorld(t);
  const makeWritable = await unwritableChange();

  await w.clickTrayMenu("Quit");
  await answer(w, "Escape"); // Cancel
  await waitFor(() => questions(w).length === 0, { what: "the question to go" });
  assert.equal(w.programPids().length > 0, true, "Cancel keeps the program running");

  await w.clickTrayMenu("Quit");
  await answer(w, "Return"); // Try Again, still read-only: asked again
  await waitFor(() => questions(w).length === 1, { what: "the question again" });
  assert.equal(w.programPids().length > 0, true);
  assert.equal(stored().settings.alwaysOnTop, false);

  makeWritable();
  await answer(w, "Return"); // Try Again
  await waitFor(() => w.programPids().length === 0, { what: "the program to end", timeout: 30000 });
  assert.equal(stored().settings.alwaysOnTop, true);
});

test("ended by a signal with a change the store cannot write: the change is written aside, and the next start says where", async (t) => {
  const { w, stored, unwritableChange } = await storeWorld(t);
  const makeWritable = await unwritableChange();
  for (const pid of w.programPids()) process.kill(pid, "SIGTERM");
  await waitFor(() => w.programPids().length === 0, { what: "the program to end", timeout: 30000 });
  const [folder, ...more] = writtenAside(w);
  assert.ok(folder, "a folder of changes written aside");
  assert.deepEqual(more, []);
  const copy = JSON.parse(readFileSync(join(localData(w), folder, "store.json"), "utf8"));
  assert.equal(copy.settings.alwaysOnTop, true);
  assert.equal(stored().settings.alwaysOnTop, false, "the live file is left as it was");

  makeWritable();
  const d = await w.launch();
  const notice = await d.wait(until.elementLocated(By.css('[data-testid="unsaved-copies"]')), 30000);
  const shown = await notice.findElements(By.css('[data-testid="unsaved-copies-folder"]'));
  assert.deepEqual(await Promise.all(shown.map((e) => e.getText())), [join(localData(w), folder)]);
  await notice.findElement(By.css("button")).click();
  await waitFor(() => existsSync(join(localData(w), folder, ".notice-closed")), { what: "the notice marked closed" });
});

test("the display gone with a change the store cannot write: the change is written aside", async (t) => {
  const { w, stored, unwritableChange } = await storeWorld(t);
  await unwritableChange();
  w.procs.find((p) => p.spawnfile === "Xvfb").kill("SIGKILL");
  await waitFor(() => w.programPids().length === 0, { what: "the program to end", timeout: 30000 });
  const [folder, ...more] = writtenAside(w);
  assert.ok(folder, "a folder of changes written aside");
  assert.deepEqual(more, []);
  const copy = JSON.parse(readFileSync(join(localData(w), folder, "store.json"), "utf8"));
  assert.equal(copy.settings.alwaysOnTop, true);
  assert.equal(stored().settings.alwaysOnTop, false);
});

// The desktop's Inhibit portal: our stand-in of the portal itself, and the
// real desktop portal (xdg-desktop-portal, started by the bus when the
// program calls it) in front of a stand-in of a desktop's backend.
const INHIBIT_BACKEND = new URL("./inhibit_backend.py", import.meta.url).pathname;
const portals = {
  "the stand-in portal": async (w) => w.startHelper(PORTAL, [], "the stand-in portal", { stdin: "pipe" }),
  "the desktop portal": async (w) => {
    const dir = join(w.root, "portals");
    mkdirSync(dir);
    writeFileSync(join(dir, "lmxtest.portal"),
      "[portal]\nDBusName=org.freedesktop.impl.portal.desktop.lmxtest\n" +
        "Interfaces=org.freedesktop.impl.portal.Inhibit\nUseIn=Test\n");
    w.gdbus(["--dest", "org.freedesktop.DBus", "--object-path", "/org/freedesktop/DBus", "--method",
      "org.freedesktop.DBus.UpdateActivationEnvironment", `{'XDG_CURRENT_DESKTOP': 'Test', 'XDG_DESKTOP_PORTAL_DIR': '${dir}'}`]);
    return w.startHelper(INHIBIT_BACKEND, [], "the Inhibit backend", { stdin: "pipe" });
  },
};

for (const [name, startPortal] of Object.entries(portals)) {
  test(`the desktop asks before its session ends (${name}): the logout is held and the user asked only while changes are not stored`, async (t) => {
    let portal;
    const { w, d, stored, unwritableChange } = await storeWorld(t, {
      before: async (world) => {
        world.env.XDG_CURRENT_DESKTOP = "Test";
        portal = await startPortal(world);
      },
    });
    const send = (line) => portal.stdin.write(`${line}\n`);
    const count = (pattern, from = 0) => (portal.log.slice(from).match(pattern) ?? []).length;
    await waitFor(() => /^monitor /m.test(portal.log), { what: "the session monitor" });

    // Everything stored: answered at once, nothing asked, and nothing held
    // (but for a moment while a write under way ends).
    send("state 2");
    await waitFor(() => count(/^queryend-response /gm) === 1, { what: "the answer" });
    await waitFor(() => count(/^inhibit /gm) === count(/^uninhibit$/gm), { what: "no hold" });
    assert.equal(questions(w).length, 0);

    const makeWritable = await unwritableChange();
    const from = portal.log.length;
    send("state 2");
    await waitFor(() => count(/^queryend-response /gm, from) === 1, { what: "the second answer" });
    await waitFor(() => count(/^inhibit 1 Changes are not saved$/gm, from) === 1, { what: "the hold" });
    // Held before the answer, as the program sends them (the desktop portal
    // answers the hold at once and hands it to its backend from a thread of
    // its own, so the backend may hear the two in either order).
    if (name === "the stand-in portal") {
      const lines = portal.log.slice(from).trim().split("\n");
      assert.match(lines.slice(0, 2).join("\n"), /^inhibit 1 .*\nqueryend-response /);
    }
    await answer(w, "Escape"); // Cancel: the program runs on, the logout stays held
    await waitFor(() => questions(w).length === 0, { what: "the question to go" });
    assert.equal(count(/^uninhibit$/gm, from), 0);

    // Stored once the folder is writable again: no longer held.
    makeWritable();
    // Try Again on the notice, unless a save of the program's own (the window
    // taking the focus back after the question, say) has stored the change
    // and taken the notice away first.
    await waitFor(
      async () => {
        if (stored().settings.alwaysOnTop === true) return true;
        await d.findElement(By.css('[data-testid="save-failure"] button')).click();
        return true;
      },
      { what: "the change stored, or a click on the notice's button" },
    );
    await waitFor(() => stored().settings.alwaysOnTop === true, { what: "the change stored" });
    await waitFor(() => count(/^uninhibit$/gm, from) === 1, { what: "the hold to go" });
    assert.equal(w.programPids().length > 0, true);

    // The session ends: the program ends, nothing written aside.
    send("state 3");
    await waitFor(() => w.programPids().length === 0, { what: "the program to end", timeout: 30000 });
    assert.deepEqual(writtenAside(w), []);
  });
}

test("a slow disk never holds the window, and Quit waits for its writes, saying so", async (t) => {
  const w = await World.create();
  t.after(() => w.close());
  await w.startSessionBus();
  // Every fsync of the program takes 3 s (an atomic save does two).
  w.env.LD_PRELOAD = join(dirname(BIN), "liblmx_slow_fsync.so");
  w.env.LMX_FSYNC_DELAY_MS = "3000";
  w.writeStore({ settings: { language: "en", alwaysOnTop: false, checkForUpdates: false } });
  const d = await w.launch();
  await d.wait(until.elementLocated(By.css('[data-testid="main-content"]')), 60000);
  const stored = () => JSON.parse(readFileSync(w.storePath, "utf8"));
  await waitFor(() => stored().profile_data !== undefined, { what: "the start's save", timeout: 60000 });

  const meter = await w.startFreezeMeter();
  await meter.reset();
  const pin = () => d.actions().keyDown(Key.CONTROL).sendKeys("t").keyUp(Key.CONTROL).perform();
  await pin();
  await waitFor(() => stored().settings.alwaysOnTop === true, { what: "the first save", timeout: 60000 });
  await meter.assertAnswering("a save on a slow disk");
  meter.stop();

  // A change, and Quit while it is being written (its temporary file is
  // there until the write ends): the write is waited for, and after a second
  // the program says it is saving.
  await pin();
  const writing = () => readdirSync(w.dataDir).some((name) => name !== "store.json" && name.startsWith("store.json"));
  await waitFor(writing, { what: "the write of the change", interval: 20 });
  await w.clickTrayMenu("Quit");
  await waitFor(() => questions(w).length === 1, { what: "the notice that it is saving" });
  await waitFor(() => w.programPids().length === 0, { what: "the program to end", timeout: 60000 });
  assert.equal(stored().settings.alwaysOnTop, false);
});
