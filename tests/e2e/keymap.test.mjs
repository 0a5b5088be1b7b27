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

// The X server announces a new keyboard whenever input switches between
// devices (the first key of a virtual keyboard, a second keyboard) and
// whenever a map is loaded, also one that leaves every key where it was.
// The shortcut's key stays grabbed through such a change: another program
// asking for the same key all along never gets it, and the shortcut's next
// press reaches the program.
test("a change of the keyboard that leaves the shortcut's key in place keeps the key held", async (t) => {
  const w = await World.create();
  t.after(() => w.close());
  w.x("setxkbmap", ["us"]);
  await w.launch(["--hidden"]);
  await waitFor(() => /Shortcut updated to: Control\+Shift\+Space/.test(w.driverLog), { what: "the stored shortcut" });
  assert.deepEqual(await w.invoke("update_global_shortcut", { shortcut: "Alt+KeyW" }), { ok: true, value: null });
  const rival = await w.startHelper(new URL("./key_rival.py", import.meta.url).pathname, ["w", "alt"], "the rival", {
    stdin: "pipe",
  });
  const took = () => rival.log.includes("took") && "another program took the shortcut's key";
  assert.equal(took(), false);

  for (let i = 0; i < 10; i++) w.x("setxkbmap", ["us"]);
  // The program reads the changes before the key that follows them; this
  // key is also the display's first from xdotool's virtual keyboard.
  w.x("xdotool", ["key", "alt+w"]);
  await waitFor(() => mainShown(w), { what: "the window shown by the shortcut after the changes", stopIf: took });
  rival.stdin.write("stop\n");
  await waitFor(() => /^stopped \d+$/m.test(rival.log), { what: "the rival's end" });
  assert.equal(took(), false);
  assert.doesNotMatch(w.driverLog, /could not be taken again/);
});
