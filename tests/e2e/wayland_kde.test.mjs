// The global shortcut in a real KDE Wayland session: KWin headless, KDE's
// portal backend and the desktop portal bind it, and keys typed through the
// compositor show and hide the window. A machine where KWin cannot start
// fails this test.
import { test } from "node:test";
import assert from "node:assert/strict";
import { By } from "selenium-webdriver";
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
// line on the desktop's keys. The page leaves Edit Mode when it hears that
// the window was hidden, which may come in just after the window is shown
// again: each step is taken again until the line is there.
async function desktopTriggerText(d) {
  const find = async (id) => (await d.findElements(By.css(`[data-testid="${id}"]`)))[0];
  return waitFor(
    async () => {
      const line = await find("shortcut-desktop-trigger");
      if (line) return line.getText();
      const tab = await find("settings-tab");
      if (tab) {
        await tab.click();
        return false;
      }
      const toggle = await find("edit-mode-toggle");
      if ((await toggle?.getAttribute("title")) === "Enter Edit Mode") await toggle.click();
      return false;
    },
    { interval: 500, what: "the Shortcuts section's line on the desktop's keys" },
  );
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
  assert.equal(await desktopTriggerText(d), "Keys assigned by the desktop: Ctrl+Shift+Space");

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
