// A Wayland session: the program still draws through the X server, but
// the global shortcut and the screen pick go through the desktop portal
// (here a stand-in on the test's own session bus).
import { test } from "node:test";
import assert from "node:assert/strict";
import { World, waitFor } from "./harness.mjs";

const PORTAL = new URL("./portal_standin.py", import.meta.url).pathname;

async function waylandWorld(t, portalArgs = []) {
  const w = await World.create();
  t.after(() => w.close());
  await w.startSessionBus();
  w.env.XDG_SESSION_TYPE = "wayland";
  const portal = await w.startHelper(PORTAL, portalArgs, "the stand-in portal", { stdin: "pipe" });
  Object.defineProperty(w, "portalLog", { get: () => portal.log });
  w.portal = (line) => portal.stdin.write(`${line}\n`);
  return w;
}

// The last "bind" line of the portal's log: [session, id, trigger, description].
function lastBind(w) {
  const all = [...w.portalLog.matchAll(/^bind (\S+) (\S+) (\S+) (.*)$/gm)];
  return all.length ? all.at(-1).slice(1) : null;
}

// The sessions the portal holds open: path -> the shortcuts that created it.
function openSessions(w) {
  const open = new Map();
  for (const [, kind, path, rest] of w.portalLog.matchAll(/^(session|close) (\S+) ?(.*)$/gm)) {
    if (kind === "session") open.set(path, rest);
    else open.delete(path);
  }
  return open;
}

const status = async (w) => (await w.invoke("plugin:global-shortcut|status")).value;
const mainShown = (w) => w.visibleWindowsNamed("Lumarix").length === 1;
const SESSION_PATH = /\/session\/\d+_\d+\/lmx_shortcuts_0$/;

test("in a Wayland session the shortcut and the pick go through the desktop portal", async (t) => {
  const w = await waylandWorld(t);
  const d = await w.launch(["--hidden"]);

  // The page registers the stored shortcut: the portal gets it as the
  // preferred trigger.
  const [session, id, trigger, description] = await waitFor(() => lastBind(w), { what: "the binding" });
  assert.deepEqual([id, trigger, description], ["Control+Shift+Space", "CTRL+SHIFT+space", "Show or hide the Lumarix window"]);
  // The session was created with the same shortcut and a fixed token.
  assert.match(session, SESSION_PATH);
  assert.deepEqual([...openSessions(w)], [[session, "Control+Shift+Space=CTRL+SHIFT+space"]]);
  assert.deepEqual(await w.invoke("plugin:global-shortcut|status"), {
    ok: true,
    value: { route: "portal", trigger: "Desk:CTRL+SHIFT+space" },
  });

  // Another client on the bus sends Activated for our session and id: it
  // does not count.
  w.portal(`forge ${session} ${id}`);
  await waitFor(() => w.portalLog.includes("forged"), { what: "the forged signal" });
  assert.deepEqual(await w.invoke("plugin:window|is_visible"), { ok: true, value: false });

  // Activated is the press, Deactivated the release.
  assert.equal(mainShown(w), false);
  w.portal(`press ${session} ${id}`);
  await waitFor(() => mainShown(w), { what: "the window shown by the press" });
  w.portal(`release ${session} ${id}`);
  // The release that follows the showing press keeps the window; it is
  // hidden here for the next shortcut to show it again.
  assert.equal(mainShown(w), true);
  w.x("xdotool", ["search", "--name", "^Lumarix$", "windowunmap"]);
  await waitFor(() => !mainShown(w), { what: "the window hidden again" });

  // A new shortcut: the old session is closed, then one of the same token
  // binds the new shortcut alone.
  assert.deepEqual(await w.invoke("update_global_shortcut", { shortcut: "Alt+KeyE" }), { ok: true, value: null });
  assert.match(w.portalLog, new RegExp(`^close ${session}\nsession ${session} Alt\\+KeyE=ALT\\+e$`, "m"));
  const [session2, id2, trigger2] = lastBind(w);
  assert.deepEqual([session2, id2, trigger2], [session, "Alt+KeyE", "ALT+e"]);
  assert.deepEqual([...openSessions(w).keys()], [session]);
  // The desktop changes the keys itself: the page is told.
  await w.recordEvents(["global-shortcut-status"]);
  w.portal(`trigger ${session2} ${id2} Ctrl+Alt+E`);
  await waitFor(async () => (await w.events()).some(([, p]) => p?.trigger === "Ctrl+Alt+E"), {
    what: "the new trigger",
  });
  w.portal(`press ${session2} ${id2}`);
  await waitFor(() => mainShown(w), { what: "the window shown by the new shortcut" });

  // The pick is the desktop's; its (ddd) colour becomes "#RRGGBB".
  const pick = () =>
    d.executeScript(
      `window.__pick = undefined;
       window.webkit.messageHandlers.lmx.postMessage({ cmd: "pick_screen_color", args: {} })
         .then((e) => (window.__pick = e), (e) => (window.__pick = { bridge: String(e) }));`,
    );
  const picked = () => d.executeScript("return window.__pick ?? null");
  await pick();
  await waitFor(() => w.portalLog.includes("pickcolor"), { what: "the portal's pick" });
  w.portal("color 0.2196 0.7412 0.9725");
  assert.deepEqual(await waitFor(picked, { what: "the picked colour" }), { ok: true, value: "#38BDF8" });
  await pick();
  await waitFor(() => w.portalLog.split("pickcolor").length === 3, { what: "the second pick" });
  w.portal("cancel");
  assert.deepEqual(await waitFor(picked, { what: "the cancel" }), { ok: false, error: "Cancelled" });
  // The desktop's picker fails: the page gets words to show.
  await pick();
  await waitFor(() => w.portalLog.split("pickcolor").length === 4, { what: "the third pick" });
  w.portal("pickfail");
  assert.deepEqual(await waitFor(picked, { what: "the failure" }), { ok: false, error: "the desktop could not pick a colour" });
});

test("a backend that binds only the shortcuts the session was created with", async (t) => {
  const w = await waylandWorld(t);
  w.portal("answer session-only");
  await w.launch(["--hidden"]);
  await waitFor(async () => (await status(w))?.trigger === "Desk:CTRL+SHIFT+space", { what: "the bound keys" });
  const [session, id] = lastBind(w);
  w.portal(`press ${session} ${id}`);
  await waitFor(() => mainShown(w), { what: "the window shown by the press" });

  // The next start creates its session with the same token, so a desktop
  // that files the keys under it finds them again.
  const before = session.split("/").at(-1);
  await w.stopProgram();
  await w.launch(["--hidden"]);
  await waitFor(async () => (await status(w))?.trigger === "Desk:CTRL+SHIFT+space", { what: "the keys after a restart" });
  const [again] = lastBind(w);
  assert.notEqual(again, session);
  assert.equal(again.split("/").at(-1), before);

  // A change binds the new shortcut in one session; the old one is gone.
  assert.deepEqual(await w.invoke("update_global_shortcut", { shortcut: "Alt+KeyE" }), { ok: true, value: null });
  assert.deepEqual(await status(w), { route: "portal", trigger: "Desk:ALT+e" });
  const ours = [...openSessions(w)].filter(([path]) => path.startsWith(again.slice(0, again.lastIndexOf("/") + 1)));
  assert.deepEqual(ours, [[again, "Alt+KeyE=ALT+e"]]);
});

test("an answer that binds nothing, a closed session and a late bind fall back to the key grab", async (t) => {
  const w = await waylandWorld(t);
  // A session handle that is no object path: a failed bind, not a crash.
  w.portal("answer bad-handle");
  await w.launch(["--hidden"]);
  const fallback = async () => (await status(w))?.route === "key-grab-without-portal";
  await waitFor(fallback, { what: "the fallback after a bad session handle" });
  await waitFor(() => /Shortcut updated to: Control\+Shift\+Space/.test(w.driverLog), { what: "the shortcut registered" });

  // Each answer that binds nothing leaves the key grab serving the new
  // shortcut, and no session open.
  await waitFor(() => openSessions(w).size === 0, { what: "the session closed" });
  const keys = { nothing: "Alt+KeyN", "empty-trigger": "Alt+KeyT", "wrong-types": "Alt+KeyW" };
  for (const [answer, shortcut] of Object.entries(keys)) {
    w.portal(`answer ${answer}`);
    assert.deepEqual(await w.invoke("update_global_shortcut", { shortcut }), { ok: true, value: null }, answer);
    assert.deepEqual(await status(w), { route: "key-grab-without-portal", trigger: "" }, answer);
    await waitFor(() => openSessions(w).size === 0, { what: `no session open after "${answer}"` });
  }
  // The key grab serves it while an X11 window has the focus.
  w.x("xdotool", ["key", "alt+w"]);
  await waitFor(() => mainShown(w), { what: "the window shown through the key grab" });
  w.x("xdotool", ["search", "--name", "^Lumarix$", "windowunmap"]);
  await waitFor(() => !mainShown(w), { what: "the window hidden again" });

  // A change asks the portal again; the desktop then closes the session.
  w.portal("answer documented");
  assert.deepEqual(await w.invoke("update_global_shortcut", { shortcut: "Alt+KeyD" }), { ok: true, value: null });
  assert.deepEqual(await status(w), { route: "portal", trigger: "Desk:ALT+d" });
  const [session] = lastBind(w);
  w.portal(`closed ${session}`);
  await waitFor(fallback, { what: "the fallback after the session closed" });
  w.x("xdotool", ["key", "alt+d"]);
  await waitFor(() => mainShown(w), { what: "the window shown through the key grab" });
  w.x("xdotool", ["search", "--name", "^Lumarix$", "windowunmap"]);
  await waitFor(() => !mainShown(w), { what: "the window hidden again" });

  // The desktop's dialog stays open past the program's time limit: the key
  // grab serves meanwhile, and the confirmation still binds through the
  // portal when it comes.
  w.portal("answer hold");
  await w.driver.executeScript(
    `window.webkit.messageHandlers.lmx.postMessage({ cmd: "update_global_shortcut", args: { shortcut: "Alt+KeyL" } });`,
  );
  await waitFor(() => lastBind(w)?.[1] === "Alt+KeyL", { what: "the held bind" });
  await waitFor(async () => /Shortcut updated to: Alt\+KeyL/.test(w.driverLog), {
    timeout: 60000,
    what: "the key grab after the time limit",
  });
  assert.equal((await status(w)).route, "key-grab-without-portal");
  w.portal("confirm");
  await waitFor(async () => (await status(w))?.trigger === "Desk:ALT+l", { what: "the late bind" });
  const [late, lateId] = lastBind(w);
  // From here the portal's signals serve the shortcut.
  w.portal(`press ${late} ${lateId}`);
  await waitFor(() => mainShown(w), { what: "the window shown through the portal" });
  w.portal(`release ${late} ${lateId}`);
  // A later change asks the portal again.
  w.portal("answer documented");
  assert.deepEqual(await w.invoke("update_global_shortcut", { shortcut: "Alt+KeyK" }), { ok: true, value: null });
  assert.deepEqual(await status(w), { route: "portal", trigger: "Desk:ALT+k" });

  const log = w.driverLog;
  for (const why of ["the portal named no valid session", "the desktop's answer binds nothing", "the desktop closed"]) {
    assert.equal(log.split(why).length - 1, 1, `${why}\n${log}`);
  }
});

test("a portal that never answers falls back to the key grab and the user is told", async (t) => {
  const w = await waylandWorld(t, ["--silent-shortcuts"]);
  await w.launch(["--hidden"]);
  // The page registers the stored shortcut at start; the portal never
  // answers, so once its time is up the key grab takes it.
  await waitFor(
    async () =>
      (await w.invoke("plugin:global-shortcut|status")).value?.route === "key-grab-without-portal",
    { what: "the fallback" },
  );
  await waitFor(() => /Shortcut updated to: Control\+Shift\+Space/.test(w.driverLog), {
    what: "the shortcut registered",
  });
  // The key grab serves the shortcut while an X11 window has the focus.
  w.x("xdotool", ["key", "ctrl+shift+space"]);
  await waitFor(() => mainShown(w), { what: "the window shown through the key grab" });
  assert.equal(w.driverLog.split("did not bind the global shortcut").length - 1, 1, w.driverLog);
});
