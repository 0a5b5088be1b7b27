import { test } from "node:test";
import assert from "node:assert/strict";
import { World, waitFor } from "./harness.mjs";

test("the page loads from the embedded table and both windows start hidden", async (t) => {
  const w = await World.create();
  t.after(() => w.close());
  const d = await w.launch();
  assert.equal(await d.getTitle(), "Lumarix (LMX)");
  assert.equal(await d.executeScript("return location.href"), "lmx://app/index.html");
  assert.equal(await d.executeScript("return document.getElementById('root') !== null"), true);
  await waitFor(() => w.windowsNamed("Lumarix").length === 1 && w.windowsNamed("EyeDropper").length === 1, {
    what: "both windows",
  });
  assert.deepEqual(w.visibleWindowsNamed("Lumarix"), []);
  assert.deepEqual(w.visibleWindowsNamed("EyeDropper"), []);
});
