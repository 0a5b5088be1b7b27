// The installed program: `cmake --install` into a DESTDIR, its entries
// checked by the desktop's own validators, and the program started from its
// application entry the way a desktop's menu starts it.
import { test } from "node:test";
import assert from "node:assert/strict";
import { spawn, spawnSync } from "node:child_process";
import { existsSync, readFileSync, realpathSync } from "node:fs";
import { dirname, join } from "node:path";
import { BIN, World, waitFor } from "./harness.mjs";

const ID = "app.lumarix.lmx";

// The value of `key` in a desktop entry's text.
const entryValue = (text, key) => new RegExp(`^${key}=(.*)$`, "m").exec(text)?.[1];

function run(cmd, args, env = process.env) {
  const r = spawnSync(cmd, args, { env, encoding: "utf8", timeout: 120000 });
  return { code: r.status, out: `${r.stdout ?? ""}${r.stderr ?? ""}${r.error ? r.error.message : ""}` };
}

// Starts the application entry through GTK's launcher; the program it
// starts writes into the launcher's output, which the world checks at its end.
function launchEntry(w, env) {
  const child = spawn("gtk-launch", [ID], { env, stdio: ["ignore", "pipe", "pipe"] });
  child.output = "";
  child.stdout.on("data", (d) => (child.output += d));
  child.stderr.on("data", (d) => (child.output += d));
  child.exited = new Promise((resolve) => child.on("exit", (code, signal) => resolve({ code, signal })));
  w.programs.push(child);
  return child;
}

test("installed into a DESTDIR: valid entries, started from the menu entry, a second launch shows the first window", async (t) => {
  const w = await World.create();
  t.after(() => w.close());
  const build = dirname(BIN);
  const prefix = /^CMAKE_INSTALL_PREFIX:PATH=(.*)$/m.exec(readFileSync(join(build, "CMakeCache.txt"), "utf8"))[1];
  const dest = join(w.root, "dest");
  const installed = run("cmake", ["--install", build], { ...process.env, DESTDIR: dest });
  assert.equal(installed.code, 0, installed.out);

  const root = join(dest, prefix);
  const desktopFile = join(root, "share", "applications", `${ID}.desktop`);
  const metainfo = join(root, "share", "metainfo", `${ID}.metainfo.xml`);
  for (const size of ["32x32", "128x128", "256x256", "512x512"]) {
    const icon = join(root, "share", "icons", "hicolor", size, "apps", `${ID}.png`);
    assert.match(run("file", ["-b", icon]).out, new RegExp(`^PNG image data, ${size.replace("x", " x ")},`));
  }
  for (const [cmd, args] of [
    ["desktop-file-validate", [desktopFile]],
    ["appstreamcli", ["validate", "--no-net", metainfo]],
  ]) {
    const r = run(cmd, args);
    assert.equal(r.code, 0, `${cmd}: ${r.out}`);
  }
  const entry = readFileSync(desktopFile, "utf8");
  assert.equal(entryValue(entry, "Exec"), "lmx");
  assert.equal(entryValue(entry, "Icon"), ID);

  // The menu finds the entry through the data folders and the program
  // through PATH, as it does for a program installed into the system.
  await w.startSessionBus();
  const env = {
    ...w.env,
    XDG_DATA_DIRS: `${join(root, "share")}:/usr/share`,
    PATH: `${join(root, "bin")}:${process.env.PATH}`,
  };
  // Start at login on: the installed program renews the login entry at start.
  w.writeStore({ settings: { autostart: true } });
  const first = launchEntry(w, env);
  assert.equal((await first.exited).code, 0, first.output);
  const [id] = await waitFor(() => w.visibleWindowsNamed("Lumarix").length === 1 && w.visibleWindowsNamed("Lumarix"), {
    timeout: 60000,
    what: "the window of the program started from its entry",
  });
  const [pid] = w.programPids();
  assert.equal(realpathSync(`/proc/${pid}/exe`), realpathSync(join(root, "bin", "lmx")));

  // The window is the entry's: desktops match it by its class.
  const wmClass = /WM_CLASS\(STRING\) = "([^"]*)", "([^"]*)"/.exec(w.x("xprop", ["-id", id, "WM_CLASS"]).out);
  assert.ok(wmClass, "the window has a class");
  assert.equal(entryValue(entry, "StartupWMClass"), wmClass[2]);

  // The login entry names the installed program and its icon.
  const loginEntry = join(w.env.XDG_CONFIG_HOME, "autostart", `${ID}.desktop`);
  await waitFor(() => existsSync(loginEntry), { what: "the login entry" });
  const login = readFileSync(loginEntry, "utf8");
  assert.equal(entryValue(login, "Exec"), `"${realpathSync(join(root, "bin", "lmx"))}" --minimized`);
  assert.equal(entryValue(login, "Icon"), ID);
  const validLogin = run("desktop-file-validate", [loginEntry]);
  assert.equal(validLogin.code, 0, validLogin.out);

  // Hidden through the tray, then launched again from the entry: the first
  // copy shows its window and the second one ends.
  await w.trayActivate();
  await waitFor(() => w.visibleWindowsNamed("Lumarix").length === 0, { what: "the window to hide" });
  const second = launchEntry(w, env);
  assert.equal((await second.exited).code, 0, second.output);
  await waitFor(() => w.visibleWindowsNamed("Lumarix").length === 1, { what: "the first window to show again" });
  await waitFor(() => w.programPids().length === 1, { what: "the second launch to end" });
  assert.deepEqual(w.programPids(), [pid]);
});
