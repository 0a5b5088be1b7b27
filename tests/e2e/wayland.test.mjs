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

const mainShown = (w) => w.visibleWindowsNamed("Lumarix").length === 1;

test("in a Wayland session the shortcut and the pick go through the desktop portal", async (t) => {
  const w = await waylandWorld(t);
  const d = await w.launch(["--hidden"]);

  // The page registers the stored shortcut: the portal gets it as the
  // preferred trigger.
  const [session, id, trigger, description] = await waitFor(() => lastBind(w), { what: "the binding" });
  assert.deepEqual([id, trigger, description], ["Control+Shift+Space", "CTRL+SHIFT+space", "Show or hide the Lumarix window"]);
  assert.deepEqual(await w.invoke("plugin:global-shortcut|status"), {
    ok: true,
    value: { route: "portal", trigger: "Desk:CTRL+SHIFT+space" },
  });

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

  // A new shortcut: the old session goes, a new one binds it.
  assert.deepEqual(await w.invoke("update_global_shortcut", { shortcut: "Alt+KeyE" }), { ok: true, value: null });
  assert.match(w.portalLog, new RegExp(`^close ${session}$`, "m"));
  const [session2, id2, trigger2] = lastBind(w);
  assert.notEqual(session2, session);
  assert.deepEqual([id2, trigger2], ["Alt+KeyE", "ALT+e"]);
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
  assert.equal(w.driverLog.split("no usable global-shortcut portal").length - 1, 1, w.driverLog);
});
