// The largest pictures a paste takes: each is read, decoded, repacked and
// saved while the window keeps answering. A file of its own: on a 2-core
// machine the three pictures alone take minutes.
import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync, rmSync } from "node:fs";
import { join } from "node:path";
import { World, waitFor } from "./harness.mjs";
import { writeLargeJpeg, writeLargePng } from "./pictures.mjs";

const CLIP_OWNER = new URL("./clip_owner.py", import.meta.url).pathname;

// The largest pictures taken, each offered by a clipboard owner of its own:
// read, decoded, repacked and saved while the window keeps answering.
test("pictures at the size limits are pasted while the window keeps answering", async (t) => {
  const w = await World.create();
  t.after(() => w.close());
  const d = await w.launch();
  const meter = await w.startFreezeMeter();
  for (const [format, width, height, write] of [
    ["image/png", 11585, 11585, writeLargePng],
    ["image/png", 30000, 4000, writeLargePng],
    ["image/jpeg", 11000, 11000, writeLargeJpeg],
  ]) {
    const what = `the paste of a ${width} \u00d7 ${height} ${format}`;
    const file = join(w.root, `large-${width}x${height}`);
    await write(file, width, height);
    const owner = await w.startHelper(CLIP_OWNER, [format, "--file", file], `the owner of ${file}`);
    await meter.reset();
    // Started in the page and awaited there: it outlasts a script's time limit.
    await d.executeScript(
      `window.__paste = null;
       window.webkit.messageHandlers.lmx.postMessage({ cmd: "save_clipboard_image", args: {} })
         .then((r) => (window.__paste = r), (e) => (window.__paste = { ok: false, error: String(e) }));`,
    );
    const saved = await waitFor(() => d.executeScript("return window.__paste"), { what, timeout: 240000 });
    await meter.assertAnswering(what);
    assert.equal(saved.ok, true, `${what}: ${JSON.stringify(saved)}`);
    const header = readFileSync(saved.value).subarray(16, 24);
    assert.deepEqual([header.readUInt32BE(0), header.readUInt32BE(4)], [width, height], what);
    owner.kill();
    rmSync(file);
  }
});
