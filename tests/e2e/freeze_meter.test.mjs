// The freeze meter that the end-to-end tests use to check that the window
// keeps answering: it must see a main loop that holds, or those tests pass
// whatever the program does.
import { test } from "node:test";
import assert from "node:assert/strict";
import { World, sleep } from "./harness.mjs";

test("the freeze meter sees the program's main loop held and answering again", async (t) => {
  const w = await World.create();
  t.after(() => w.close());
  const program = w.spawnProgram([]);
  const meter = await w.startFreezeMeter();
  await meter.reset();
  process.kill(program.pid, "SIGSTOP");
  await sleep(2000);
  const stopped = await meter.longestHold();
  process.kill(program.pid, "SIGCONT");
  assert.ok(stopped.ms >= 1900, `held ${stopped.ms} ms while stopped for 2000 ms`);
  await assert.rejects(meter.assertAnswering("the stop", 1500), /did not answer for \d+ ms during the stop/);

  await meter.reset();
  await sleep(500);
  await meter.assertAnswering("the time after the stop");
  meter.stop();
});
