// A fake host for the page's component tests: each command answers from a
// table; unknown commands reject the way the host does.
import { act } from "@testing-library/react";
import { vi } from "vitest";
import { invoke } from "../shell/bridge";

export type HostHandler = (args: Record<string, unknown>) => unknown;

/** Answers exactly the commands in `handlers`; every other one is not found. */
export function answerFrom(handlers: Record<string, HostHandler>): void {
  vi.mocked(invoke).mockImplementation(async (cmd: string, args: Record<string, unknown> = {}) => {
    const handler = handlers[cmd];
    if (!handler) throw `Command ${cmd} not found`;
    return handler(args);
  });
}

/** A host whose events and window visibility answer too, built without an update check. */
export function fakeHost(handlers: Record<string, HostHandler> = {}): void {
  answerFrom({
    "plugin:event|listen": () => null,
    "plugin:event|unlisten": () => null,
    "plugin:window|is_visible": () => true,
    get_update_document_url: () => "",
    ...handlers,
  });
}

/** The arguments of every call of `cmd` so far. */
export const hostCalls = (cmd: string): Record<string, unknown>[] =>
  vi
    .mocked(invoke)
    .mock.calls.filter(([name]) => name === cmd)
    .map(([, args]) => args ?? {});

/** Delivers a host event to the page's listeners, as one React update. */
export function emitHostEvent(name: string, payload: unknown = null): void {
  act(() => {
    window.__lmxEvent?.(name, JSON.stringify(payload));
  });
}
