import { afterEach, expect, it, vi } from "vitest";
import { ATTACH_FROM_LENGTH, invoke, MAX_CALL_BYTES } from "./bridge";

// A host that answers every call with `reply` and keeps what it was sent.
function host(reply: unknown) {
  const postMessage = vi.fn<(message: string | [string, string]) => Promise<unknown>>(() =>
    Promise.resolve(reply),
  );
  window.webkit = { messageHandlers: { lmx: { postMessage } } };
  return postMessage;
}

afterEach(() => {
  delete window.webkit;
});

it("sends the call as one JSON text and settles with the envelope's value", async () => {
  const post = host(JSON.stringify({ ok: true, value: { items: [1, "two", null] } }));
  await expect(
    invoke("plugin:store|get", { rid: 1, key: "k", skipped: undefined }),
  ).resolves.toEqual({ items: [1, "two", null] });
  expect(post).toHaveBeenCalledTimes(1);
  const sent = post.mock.calls[0][0];
  expect(typeof sent).toBe("string");
  expect(JSON.parse(sent as string)).toEqual({
    cmd: "plugin:store|get",
    args: { rid: 1, key: "k" },
  });
});

it("sends the longest text argument of a long one or more beside the call's text", async () => {
  const post = host(JSON.stringify({ ok: true, value: null }));
  const long = '"x"'.repeat(ATTACH_FROM_LENGTH);
  const shorter = "y".repeat(ATTACH_FROM_LENGTH);
  const justShort = "z".repeat(ATTACH_FROM_LENGTH - 1);
  await invoke("plugin:store|set", { rid: 1, json: shorter, text: long });
  await invoke("plugin:store|set", { rid: 1, json: justShort });
  const [withText, plain] = post.mock.calls.map(([m]) => m);
  expect(Array.isArray(withText) && withText[1]).toBe(long);
  expect(JSON.parse((withText as [string, string])[0])).toEqual({
    cmd: "plugin:store|set",
    args: { rid: 1, json: shorter },
    attach: "text",
  });
  expect(JSON.parse(plain as string)).toEqual({
    cmd: "plugin:store|set",
    args: { rid: 1, json: justShort },
  });
});

it.each([
  [
    "the host's error",
    JSON.stringify({ ok: false, error: "Command x not found" }),
    "Command x not found",
  ],
  ["text that is not JSON", "{ok: true", "Invalid reply from the host"],
  ["JSON that is not an envelope", "5", "Invalid reply from the host"],
  [
    "an envelope without its error text",
    JSON.stringify({ ok: false }),
    "Invalid reply from the host",
  ],
  ["no text at all", { ok: true, value: 1 }, "Invalid reply from the host"],
])("rejects with %s", async (_name, reply, error) => {
  host(reply);
  await expect(invoke("x")).rejects.toBe(error);
});

it("refuses arguments that have no JSON text without calling the host", async () => {
  const post = host(JSON.stringify({ ok: true, value: null }));
  const cyclic: Record<string, unknown> = {};
  cyclic.self = cyclic;
  await expect(invoke("x", { cyclic })).rejects.toMatch(/^invalid args for command `x`: /);
  expect(post).not.toHaveBeenCalled();
});

// Carrying such a text to the host takes seconds before the host can refuse it.
it("refuses a call larger than the host takes without calling the host", async () => {
  const post = host(JSON.stringify({ ok: true, value: null }));
  const text = "x".repeat(MAX_CALL_BYTES);
  await expect(invoke("x", { text })).rejects.toBe(
    "invalid args for command `x`: more than the 129 MiB a call may carry",
  );
  // Beside the call's text, the argument counts all the same.
  const half = "x".repeat(MAX_CALL_BYTES / 2);
  await expect(invoke("x", { a: half, b: half })).rejects.toBe(
    "invalid args for command `x`: more than the 129 MiB a call may carry",
  );
  expect(post).not.toHaveBeenCalled();
});

it("hands lone surrogates over as U+FFFD, in the call's text and beside it", async () => {
  const post = host(JSON.stringify({ ok: true, value: null }));
  const long = "x".repeat(ATTACH_FROM_LENGTH) + "\ud800 and \udc00";
  await invoke("save_text_file", { name: "a\udbff", text: long });
  const [[call, attached]] = post.mock.calls.map(([m]) => m as [string, string]);
  expect(JSON.parse(call)).toEqual({
    cmd: "save_text_file",
    args: { name: "a\ufffd" },
    attach: "text",
  });
  expect(attached).toBe("x".repeat(ATTACH_FROM_LENGTH) + "\ufffd and \ufffd");
});
