import { test } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { World, waitFor } from "./harness.mjs";

// Opens a dialog through the page's bridge without waiting for it; the
// answer lands in window.__answers[key].
async function ask(w, key, op, args) {
  await w.driver.executeScript(
    `window.__answers = window.__answers ?? {};
     const key = arguments[0];
     delete window.__answers[key];
     window.webkit.messageHandlers.lmx.postMessage({ cmd: "plugin:dialog|" + arguments[1], args: arguments[2] })
       .then((r) => (window.__answers[key] = r), (e) => (window.__answers[key] = { ok: false, error: String(e) }));`,
    key,
    op,
    args,
  );
}

async function answer(w, key) {
  return waitFor(() => w.driver.executeScript("return (window.__answers ?? {})[arguments[0]]", key), {
    what: `the answer of ${key}`,
  });
}

// Waits for the dialog window with this title, answers it with a key and
// returns the window's geometry as it was shown.
async function press(w, title, key) {
  const [id] = await waitFor(() => w.visibleWindowsNamed(title).length && w.visibleWindowsNamed(title), {
    what: `the dialog "${title}"`,
  });
  const geometry = w.x("xdotool", ["getwindowgeometry", "--shell", id]).out;
  w.x("xdotool", ["windowactivate", "--sync", id]);
  w.x("xdotool", ["key", key]);
  await waitFor(() => w.visibleWindowsNamed(title).length === 0, { what: `the dialog "${title}" to close` });
  return {
    width: Number(/WIDTH=(\d+)/.exec(geometry)[1]),
    height: Number(/HEIGHT=(\d+)/.exec(geometry)[1]),
  };
}

test("every native dialog is titled by what it does, answers its keys and logs nothing", async (t) => {
  const w = await World.create();
  t.after(() => w.close());
  const folder = join(w.env.HOME, "picked");
  mkdirSync(folder);
  writeFileSync(join(folder, "notes.json"), "{}");
  await w.launch();

  // Long texts: the box stays of a bounded size and the program keeps
  // answering while it is shown.
  const lines = Array.from({ length: 200000 }, (_, i) => `line ${i}`).join("\n");
  for (const [key, text, kind, title] of [
    ["long", "x".repeat(5 << 20), "info", "Lumarix - Message"],
    ["lines", lines, "warning", "Lumarix - Warning"],
  ]) {
    await ask(w, key, "message", { message: text, kind });
    await waitFor(() => w.visibleWindowsNamed(title).length === 1, { what: `the box "${title}"` });
    assert.deepEqual(await w.invoke("is_directory", { path: folder }), { ok: true, value: true });
    const size = await press(w, title, "Return");
    assert.ok(size.width < 1000 && size.height < 800, JSON.stringify(size));
    assert.deepEqual(await answer(w, key), { ok: true, value: null });
  }

  await ask(w, "confirm", "confirm", { message: "Go on?", title: "Lumarix" });
  // Return answers Cancel, the button that has the focus; OK is Alt+O.
  await press(w, "Lumarix - Confirm", "Return");
  assert.deepEqual(await answer(w, "confirm"), { ok: true, value: false });
  await ask(w, "confirm", "confirm", { message: "Go on?", title: "Lumarix" });
  await press(w, "Lumarix - Confirm", "alt+o");
  assert.deepEqual(await answer(w, "confirm"), { ok: true, value: true });

  await ask(w, "open", "open", { defaultPath: join(folder, "notes.json") });
  await press(w, "Lumarix - Open File", "Return");
  assert.deepEqual(await answer(w, "open"), { ok: true, value: join(folder, "notes.json") });

  await ask(w, "save", "save", { defaultPath: join(folder, "backup.json"), filters: [{ name: "JSON", extensions: ["json"] }] });
  await press(w, "Lumarix - Save File", "Return");
  assert.deepEqual(await answer(w, "save"), { ok: true, value: join(folder, "backup.json") });

  await ask(w, "folder", "open", { directory: true, defaultPath: folder });
  await press(w, "Lumarix - Open Folder", "Escape");
  assert.deepEqual(await answer(w, "folder"), { ok: true, value: null });
});
