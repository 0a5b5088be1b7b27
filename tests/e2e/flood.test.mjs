// Calls that come faster than the host answers them: every one is answered,
// and the window keeps answering the desktop meanwhile.
import { test } from "node:test";
import assert from "node:assert/strict";
import { World, REQUEST_BOUND } from "./harness.mjs";

test("a flood of good and bad calls from the page: each is answered, the window keeps answering", async (t) => {
  const w = await World.create();
  t.after(() => w.close());
  const d = await w.launch();
  // The page's own time limit ends the script before the harness gives up on the request.
  await d.manage().setTimeouts({ script: REQUEST_BOUND - 10000 });
  const meter = await w.startFreezeMeter();
  await meter.reset();
  const answers = await d.executeAsyncScript(`
    const done = arguments[arguments.length - 1];
    const post = (m) => window.webkit.messageHandlers.lmx.postMessage(m);
    const kinds = [
      (i) => ({ cmd: "greet", args: { name: "flood " + i } }),
      () => ({ cmd: "no_such_command", args: {} }),
      (i) => ({ cmd: "greet", args: { name: i } }),
      () => "not a call",
    ];
    const calls = Array.from({ length: 20000 }, (_, i) => post(kinds[i % kinds.length](i)));
    Promise.allSettled(calls).then((all) => {
      const answered = all.filter((r) => r.status === "fulfilled").length;
      done({ answered, greeted: all.filter((r, i) => i % kinds.length === 0 && r.value?.ok).length });
    });`);
  assert.deepEqual(answers, { answered: 20000, greeted: 5000 });
  await meter.assertAnswering("a flood of 20,000 calls");
  meter.stop();
});
