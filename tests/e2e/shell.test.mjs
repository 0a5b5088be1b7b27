import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync, existsSync } from "node:fs";
import { World, waitFor, sleep } from "./harness.mjs";

test("the page comes from the embedded table and both windows are created hidden", async (t) => {
  const w = await World.create();
  t.after(() => w.close());
  const d = await w.launch(["--hidden"]);
  assert.equal(await d.getTitle(), "Lumarix (LMX)");
  assert.equal(await d.executeScript("return location.href"), "lmx://app/index.html");
  assert.equal(await d.executeScript("return document.getElementById('root') !== null"), true);
  await waitFor(() => w.windowsNamed("Lumarix").length === 1 && w.windowsNamed("EyeDropper").length === 1, {
    what: "both windows",
  });
  assert.deepEqual(w.visibleWindowsNamed("Lumarix"), []);
  assert.deepEqual(w.visibleWindowsNamed("EyeDropper"), []);
});

test("the bridge answers program commands and checks plugin grants", async (t) => {
  const w = await World.create();
  t.after(() => w.close());
  await w.launch(["--hidden"]);
  assert.deepEqual(await w.invoke("is_directory", { path: w.env.HOME }), { ok: true, value: true });
  assert.deepEqual(await w.invoke("is_directory", { path: `${w.env.HOME}/nothing` }), { ok: true, value: false });
  assert.deepEqual(await w.invoke("is_directory", { path: 7 }), {
    ok: false,
    error: "invalid args `path` for command `is_directory`: invalid type: integer `7`, expected a string",
  });
  assert.deepEqual(await w.invoke("no_such_command"), { ok: false, error: "Command no_such_command not found" });
  assert.deepEqual(await w.invoke("Is_directory", { path: "/" }), { ok: false, error: "Command Is_directory not found" });
  assert.deepEqual(await w.invoke("plugin:window|set_position", { x: 1, y: 1 }), {
    ok: false,
    error: "Command plugin:window|set_position not allowed by ACL",
  });
  assert.deepEqual(await w.invoke("plugin:window|is_visible"), { ok: true, value: false });
});

test("a declined confirmation resolves false", async (t) => {
  const w = await World.create();
  t.after(() => w.close());
  const d = await w.launch(["--hidden"]);
  await d.executeScript(
    "window.__answered = 'pending'; window.confirm('Delete this profile?').then((v) => (window.__answered = v));",
  );
  const dialog = await waitFor(() => w.visibleWindowsNamed("Lumarix - Confirm")[0], { what: "the confirmation box" });
  w.x("xdotool", ["windowactivate", "--sync", dialog]);
  w.x("xdotool", ["key", "Escape"]);
  const answer = await waitFor(async () => {
    const v = await d.executeScript("return window.__answered");
    return v === "pending" ? undefined : { v };
  }, { what: "the answer" });
  assert.equal(answer.v, false);
  // The page stayed responsive throughout.
  assert.equal(await d.executeScript("return 1 + 1"), 2);
});

test("a second copy hands over and ends with exit code 0 while the first keeps running", async (t) => {
  const w = await World.create();
  t.after(() => w.close());
  await w.launch();
  const first = await waitFor(() => w.programPids().length === 1 && w.programPids(), { what: "the first copy" });
  const second = w.spawnProgram(["--minimized"]);
  const { code } = await second.exited;
  assert.equal(code, 0, second.output);
  assert.deepEqual(w.programPids(), first);
  assert.deepEqual(await w.invoke("is_directory", { path: "/" }), { ok: true, value: true });
});

async function storeCall(w, op, args = {}) {
  const load = await w.invoke("plugin:store|load", { path: "store.json" });
  assert.equal(load.ok, true, JSON.stringify(load));
  return w.invoke(`plugin:store|${op}`, { rid: load.value.rid, ...args });
}

test("the store survives a restart, and a kill during heavy saving leaves a readable file", async (t) => {
  const w = await World.create();
  t.after(() => w.close());
  await w.launch();
  // A key of its own: the page writes "settings" at start.
  assert.equal((await storeCall(w, "set", { key: "probe", value: { language: "de", n: 1 } })).ok, true);
  assert.equal((await storeCall(w, "save")).ok, true);
  await w.stopProgram();

  await w.launch();
  assert.deepEqual(await storeCall(w, "get", { key: "probe" }), {
    ok: true,
    value: [{ language: "de", n: 1 }, true],
  });

  // Save as fast as the page can, with a large value, and kill the
  // program in the middle of it.
  await w.driver.executeScript(`
    (async () => {
      const post = (cmd, args) => window.webkit.messageHandlers.lmx.postMessage({ cmd, args });
      const { value } = await post("plugin:store|load", { path: "store.json" });
      const big = "x".repeat(200000);
      for (let i = 0; ; i++) {
        await post("plugin:store|set", { rid: value.rid, key: "probe", value: { n: i, big } });
        await post("plugin:store|save", { rid: value.rid });
      }
    })();`);
  await sleep(1500);
  for (const pid of w.programPids()) process.kill(pid, "SIGKILL");
  await waitFor(() => w.programPids().length === 0, { what: "the kill" });
  assert.ok(existsSync(w.storePath));
  const saved = JSON.parse(readFileSync(w.storePath, "utf8"));
  assert.equal(typeof saved.probe.n, "number");
  assert.ok(saved.probe.n > 0);
});

test("local files are served to the page: regular files only, with byte ranges", async (t) => {
  const w = await World.create();
  t.after(() => w.close());
  const d = await w.launch();
  const { writeFileSync, mkdirSync, symlinkSync } = await import("node:fs");
  writeFileSync(`${w.env.HOME}/clip a.txt`, "0123456789");
  mkdirSync(`${w.env.HOME}/folder`);
  symlinkSync(`${w.env.HOME}/clip a.txt`, `${w.env.HOME}/link.txt`);
  const r = await d.executeAsyncScript(
    `const done = arguments[arguments.length - 1];
     const url = (p) => "lmx-asset://localhost/" + encodeURIComponent(arguments[0] + p);
     const get = async (p, headers) => {
       try {
         const r = await fetch(url(p), { headers });
         return [r.status, await r.text()];
       } catch (e) {
         return "refused";
       }
     };
     (async () => ({
       whole: await get("/clip a.txt"),
       range: await get("/clip a.txt", { Range: "bytes=2-4" }),
       tail: await get("/clip a.txt", { Range: "bytes=-3" }),
       link: await get("/link.txt"),
       folder: await get("/folder"),
       missing: await get("/missing"),
     }))().then(done);`,
    w.env.HOME,
  );
  assert.deepEqual(r, {
    whole: [200, "0123456789"],
    range: [206, "234"],
    tail: [206, "789"],
    link: [200, "0123456789"],
    folder: "refused",
    missing: "refused",
  });
});

test("a native menu pops up at the cursor and reports the chosen entry", async (t) => {
  const w = await World.create();
  t.after(() => w.close());
  const d = await w.launch();
  const open = (items) =>
    d.executeScript(
      `window.__chosen = "pending";
       const post = (cmd, args) => window.webkit.messageHandlers.lmx.postMessage({ cmd, args });
       post("plugin:menu|new", { items: arguments[0] })
         .then((r) => post("plugin:menu|popup", { rid: r.value }))
         .then((r) => (window.__chosen = r.ok ? r.value.chosen : "error: " + r.error));`,
      items,
    );
  const chosen = () =>
    waitFor(async () => {
      const v = await d.executeScript("return window.__chosen");
      return v === "pending" ? undefined : { v };
    }, { what: "the menu to close" });
  const items = [
    { kind: "item", id: "a", text: "First" },
    { kind: "item", id: "b", text: "_Second <b>", enabled: false },
    { kind: "separator" },
    { kind: "submenu", text: "More", items: [{ kind: "item", id: "c", text: "Third" }] },
  ];
  w.x("xdotool", ["mousemove", "400", "300"]);
  await open(items);
  await sleep(500);
  // Down skips the disabled entry and the separator.
  w.x("xdotool", ["key", "Down", "Down", "Right", "Return"]);
  assert.deepEqual(await chosen(), { v: "c" });

  await open(items);
  await sleep(500);
  w.x("xdotool", ["key", "Escape"]);
  assert.deepEqual(await chosen(), { v: null });
});

test("the page cannot navigate away from the program's own origin", async (t) => {
  const w = await World.create();
  t.after(() => w.close());
  const d = await w.launch(["--hidden"]);
  await d.executeScript("window.__marker = 42; location.href = 'http://127.0.0.1:9/'; window.open('file:///etc/passwd');");
  await sleep(800);
  assert.equal(await d.executeScript("return location.href"), "lmx://app/index.html");
  assert.equal(await d.executeScript("return window.__marker"), 42);
  assert.deepEqual(w.windowsNamed("Lumarix").length, 1);
});
