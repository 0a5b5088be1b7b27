// The global shortcut in a real KDE Wayland session: KWin headless, KDE's
// portal backend and the desktop portal bind it, and keys typed through the
// compositor show and hide the window. A machine where KWin cannot start
// fails this test.
import { test } from "node:test";
import assert from "node:assert/strict";
import { By, until } from "selenium-webdriver";
import { World, waitFor } from "./harness.mjs";
import { KdeSession } from "./kde_session.mjs";

const mainShown = (w) => w.visibleWindowsNamed("Lumarix").length === 1;

// Waits until the program reports the shortcut bound by the desktop with
// these keys.
async function boundBy(w, trigger) {
  return waitFor(
    async () => {
      const status = await w.invoke("plugin:global-shortcut|status");
      return status.value?.route === "portal" && status.value.trigger === trigger;
    },
    { timeout: 30000, what: `the desktop to bind the shortcut to ${trigger}` },
  ).catch(async (e) => {
    throw new Error(`${e.message}; status: ${JSON.stringify(await w.invoke("plugin:global-shortcut|status"))}`);
  });
}

// Types `keys` through the compositor and waits until the window is shown
// or hidden and the portal's activation is in; returns the shortcut id that
// the portal activated.
async function pressUntil(session, w, keys, shown) {
  const seen = session.activations().length;
  session.keys(keys);
  await waitFor(() => mainShown(w) === shown, { what: `the window ${shown ? "shown" : "hidden"} by ${keys}` });
  return waitFor(() => session.activations()[seen], { what: `the portal's activation by ${keys}` });
}

// Opens the settings page (in Edit Mode) and reads the Shortcuts section's
// line on the desktop's keys. The window's first show on this screen, which
// is lower than the window, ends with the window manager fitting the window
// into the screen, and the page is laid out again for the new height: a
// click aimed before that lands where the toggle no longer is. So the page
// is given its new height first.
async function desktopTriggerText(w, d) {
  const windowHeight = () => {
    const [id] = w.visibleWindowsNamed("Lumarix");
    return Number(/^HEIGHT=(\d+)/m.exec(w.x("xdotool", ["getwindowgeometry", "--shell", id]).out)?.[1]);
  };
  await waitFor(async () => (await d.executeScript("return innerHeight")) === windowHeight(), {
    what: "the page laid out for the window's height",
  });
  await d.findElement(By.css('[data-testid="edit-mode-toggle"]')).click();
  await (await d.wait(until.elementLocated(By.css('[data-testid="settings-tab"]')), 10000)).click();
  return (await d.wait(until.elementLocated(By.css('[data-testid="shortcut-desktop-trigger"]')), 10000)).getText();
}

test("in a KDE Wayland session the desktop's shortcut shows and hides the window, after a restart and a change too", async (t) => {
  const w = await World.create({ monitors: 0 });
  let session;
  t.after(async () => {
    await session?.stop();
    await w.close();
  });
  await w.startSessionBus();
  session = await KdeSession.start(w);
  w.writeStore({ settings: { language: "en" } });

  const d = await w.launch(["--hidden"]);
  await boundBy(w, "Ctrl+Shift+Space");
  await pressUntil(session, w, "ctrl+shift+space", true);
  await pressUntil(session, w, "ctrl+shift+space", false);

  // The Shortcuts section tells the keys the desktop assigned.
  await pressUntil(session, w, "ctrl+shift+space", true);
  assert.equal(await desktopTriggerText(w, d), "Keys assigned by the desktop: Ctrl+Shift+Space");

  // A new start of the program binds the same keys again.
  await w.stopProgram();
  await w.launch(["--hidden"]);
  await boundBy(w, "Ctrl+Shift+Space");
  await pressUntil(session, w, "ctrl+shift+space", true);
  await pressUntil(session, w, "ctrl+shift+space", false);

  // Other keys from the page: they show and hide the window, and the old
  // ones no longer reach the program. Keys go in order through the
  // compositor and the portal: once the new keys' activation is in, an
  // activation by the old keys would be in before it.
  assert.deepEqual(await w.invoke("update_global_shortcut", { shortcut: "Alt+KeyE" }), { ok: true, value: null });
  await boundBy(w, "Alt+E");
  const id = await pressUntil(session, w, "alt+e", true);
  await pressUntil(session, w, "alt+e", false);
  const before = session.activations().length;
  session.keys("ctrl+shift+space", "alt+e");
  await waitFor(() => session.activations().slice(before).includes(id), { what: "the new keys' activation" });
  assert.deepEqual(session.activations().slice(before), [id]);
  await waitFor(() => mainShown(w), { what: "the window shown by the new keys" });
});
