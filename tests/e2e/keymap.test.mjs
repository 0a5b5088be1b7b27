// The global shortcut names a key symbol; the X key grab holds the key code
// that carries it. When the keyboard's map changes, the grab follows the
// symbol to its new key.
import { test } from "node:test";
import assert from "node:assert/strict";
import { World, waitFor } from "./harness.mjs";

const mainShown = (w) => w.visibleWindowsNamed("Lumarix").length === 1;
// The key code that carries a key symbol now, as xmodmap lists it.
const keycodesOf = (w, sym) =>
  [...w.x("xmodmap", ["-pke"]).out.matchAll(new RegExp(`^keycode +(\\d+) = ${sym} `, "gm"))].map((m) => Number(m[1]));

test("the shortcut's key grab follows its key through a change of the keyboard's map", async (t) => {
  const w = await World.create();
  t.after(() => w.close());
  w.x("setxkbmap", ["us"]);
  await w.launch(["--hidden"]);
  // The page registers the stored shortcut first.
  await waitFor(() => /Shortcut updated to: Control\+Shift\+Space/.test(w.driverLog), { what: "the stored shortcut" });
  assert.deepEqual(await w.invoke("update_global_shortcut", { shortcut: "Control+Shift+KeyQ" }), { ok: true, value: null });
  const before = keycodesOf(w, "q");

  const changes = [
    // Another layout: "q" moves to where "a" was.
    ["a new layout", () => w.x("setxkbmap", ["fr"])],
    // One key remapped on the running layout: "q" goes back.
    ["a remapped key", () => w.x("xmodmap", ["-e", `keycode ${before[0]} = q Q`, "-e", `keycode ${keycodesOf(w, "q")[0]} = a A`])],
  ];
  for (const [what, change] of changes) {
    const from = keycodesOf(w, "q")[0];
    change();
    assert.notEqual(keycodesOf(w, "q")[0], from, what);
    // xdotool types the symbol on the key that carries it now.
    await waitFor(
      () => {
        w.x("xdotool", ["key", "ctrl+shift+q"]);
        return mainShown(w);
      },
      { interval: 500, what: `the window shown by the shortcut after ${what}` },
    );
    w.x("xdotool", ["search", "--name", "^Lumarix$", "windowunmap"]);
    await waitFor(() => !mainShown(w), { what: "the window hidden again" });
  }
});
