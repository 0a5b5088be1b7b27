// Store writes and Quit: a slow disk never holds the window, and Quit waits
// for the writes under way, saying so. Quit with changes that cannot be
// stored asks before anything is dropped: Cancel keeps the program running,
// Try Again asks again while the store still cannot write, and once it can,
// the change is stored and the program ends.
import { test } from "node:test";
import assert from "node:assert/strict";
import { readdirSync, readFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { By, Key, until } from "selenium-webdriver";
import { BIN, World, waitFor } from "./harness.mjs";

// The program's windows titled "Lumarix" other than its main window: the
// question asked at Quit.
const questions = (w) =>
  w.visibleWindowsNamed("Lumarix").filter((id) => !/= "main"$/.test(w.x("xprop", ["-id", id, "WM_WINDOW_ROLE"]).out));

async function answer(w, key) {
  const [id] = await waitFor(() => questions(w).length === 1 && questions(w), { what: "the question" });
  w.x("xdotool", ["windowactivate", "--sync", id]);
  w.x("xdotool", ["key", "--clearmodifiers", key]);
}

test("Quit with a change the store cannot write asks, and stores it once it can", async (t) => {
  const w = await World.create();
  t.after(() => w.close());
  await w.startSessionBus();
  w.writeStore({ settings: { language: "en", alwaysOnTop: false, checkForUpdates: false } });
  const d = await w.launch();
  await d.wait(until.elementLocated(By.css('[data-testid="main-content"]')), 30000);
  const stored = () => JSON.parse(readFileSync(w.storePath, "utf8"));
  await waitFor(() => stored().profile_data !== undefined, { what: "the start's save" });

  const makeWritable = w.makeDataDirReadOnly();
  await d.actions().keyDown(Key.CONTROL).sendKeys("t").keyUp(Key.CONTROL).perform();
  await d.wait(until.elementLocated(By.css('[data-testid="save-failure"]')), 30000);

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
