// The page's side of the host bridge. Every host command goes through one
// script message handler ("lmx") with a reply; the host answers with an
// envelope and the promise settles with its value or its error text.

export type Json = null | boolean | number | string | Json[] | { [key: string]: Json };

interface Envelope {
  ok: boolean;
  value?: unknown;
  error?: string;
}

interface MessageHandler {
  postMessage(message: unknown): Promise<Envelope>;
}

declare global {
  interface Window {
    webkit?: { messageHandlers?: Record<string, MessageHandler | undefined> };
    __lmxEvent?: (name: string, payloadJson: string) => void;
  }
}

function handler(): MessageHandler {
  const h = window.webkit?.messageHandlers?.lmx;
  if (!h) throw new Error("The host bridge is not available");
  return h;
}

export async function invoke<T = unknown>(
  cmd: string,
  args: Record<string, unknown> = {},
): Promise<T> {
  const reply = await handler().postMessage({ cmd, args });
  if (reply && reply.ok) return reply.value as T;
  throw reply && typeof reply.error === "string" ? reply.error : "Invalid reply from the host";
}

export function pluginCmd(component: string, op: string): string {
  return `plugin:${component}|${op}`;
}
