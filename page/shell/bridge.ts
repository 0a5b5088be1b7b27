// The page's side of the host bridge. Every host command goes through one
// script message handler ("lmx") with a reply. The call travels as one JSON
// text, {"cmd": ..., "args": ...}, and the host answers with the JSON text
// of an envelope: handing the web engine one string is far cheaper than
// letting it copy a large object member by member, both ways. A long text
// argument (a store value's JSON text) goes beside the call's text instead
// of escaped inside it: [call text, argument], the call naming the argument
// it leaves out ("attach"). The promise settles with the envelope's value or
// its error text.

import { wellFormed, wellFormedJson } from "./wellFormed";

export type Json = null | boolean | number | string | Json[] | { [key: string]: Json };

interface Envelope {
  ok: boolean;
  value?: unknown;
  error?: string;
}

interface MessageHandler {
  postMessage(message: string | [string, string]): Promise<unknown>;
}

declare global {
  interface Window {
    webkit?: { messageHandlers?: Record<string, MessageHandler | undefined> };
    __lmxEvent?: (name: string, payloadJson: string) => void;
  }
}

// The most a call may carry, as the host counts it (bytes of UTF-8): twice
// the largest store value, escaped, and room for the rest of the call. A text
// of more UTF-16 units than that is more bytes than that too, so it is
// refused here instead of being carried to the host only to be refused there.
export const MAX_CALL_BYTES = 129 * 1024 * 1024;

// From this length on, a text argument goes beside the call's text: writing
// it escaped into the call and reading it back out on the host's side costs
// more than a second string does.
export const ATTACH_FROM_LENGTH = 64 * 1024;

// The longest text argument at least ATTACH_FROM_LENGTH long, if any.
function longText(args: Record<string, unknown>): string | null {
  let name: string | null = null;
  let longest = ATTACH_FROM_LENGTH - 1;
  for (const [key, value] of Object.entries(args)) {
    if (typeof value === "string" && value.length > longest) {
      name = key;
      longest = value.length;
    }
  }
  return name;
}

function handler(): MessageHandler {
  const h = window.webkit?.messageHandlers?.lmx;
  if (!h) throw new Error("The host bridge is not available");
  return h;
}

// The host answers a text call with text; anything that does not read as an
// envelope is no answer.
function envelope(reply: unknown): Envelope | null {
  if (typeof reply !== "string") return null;
  try {
    const parsed: unknown = JSON.parse(reply);
    return parsed !== null && typeof parsed === "object" ? (parsed as Envelope) : null;
  } catch {
    return null;
  }
}

export async function invoke<T = unknown>(
  cmd: string,
  args: Record<string, unknown> = {},
): Promise<T> {
  const attach = longText(args);
  let message: string;
  let attached = "";
  try {
    // Lone surrogates have no UTF-8 form: they go over as U+FFFD.
    if (attach === null) {
      message = wellFormedJson(JSON.stringify({ cmd, args }));
    } else {
      const { [attach]: text, ...rest } = args;
      attached = wellFormed(text as string);
      message = wellFormedJson(JSON.stringify({ cmd, args: rest, attach }));
    }
  } catch (e) {
    // A cycle or a BigInt in the arguments: no text to send.
    throw `invalid args for command \`${cmd}\`: ${String(e)}`;
  }
  if (message.length + attached.length > MAX_CALL_BYTES) {
    throw `invalid args for command \`${cmd}\`: more than the ${MAX_CALL_BYTES >> 20} MiB a call may carry`;
  }
  const h = handler();
  const reply = envelope(await h.postMessage(attach === null ? message : [message, attached]));
  if (reply && reply.ok) return reply.value as T;
  throw reply && typeof reply.error === "string" ? reply.error : "Invalid reply from the host";
}

export function pluginCmd(component: string, op: string): string {
  return `plugin:${component}|${op}`;
}
