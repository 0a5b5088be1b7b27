// A fake host for the page's component tests: each command answers from a
// table; unknown commands reject the way the host does. Also the steps the
// tests of the whole page share: starting it over a fake store, letting it
// settle, and choosing from its context menus.
import { act, fireEvent, render, screen } from "@testing-library/react";
import { createElement } from "react";
import { afterEach, beforeEach, vi } from "vitest";
import { createFakeStore, type FakeStore } from "../data/fakeStore";
import type { Item } from "../data/profiles";
import { injectAppStore } from "../data/store";
import { invoke } from "../shell/bridge";
import { popupMenu, type MenuEntry } from "../shell/menu";

export type HostHandler = (args: Record<string, unknown>) => unknown;

/** Answers exactly the commands in `handlers`; every other one is not found. */
export function answerFrom(handlers: Record<string, HostHandler>): void {
  vi.mocked(invoke).mockImplementation(async (cmd: string, args: Record<string, unknown> = {}) => {
    const handler = handlers[cmd];
    if (!handler) throw `Command ${cmd} not found`;
    return handler(args);
  });
}

/**
 * A host whose events and window visibility answer too, built without an
 * update check and knowing no text editor (the page asks for one as it starts).
 */
export function fakeHost(handlers: Record<string, HostHandler> = {}): void {
  answerFrom({
    "plugin:event|listen": () => null,
    "plugin:event|unlisten": () => null,
    "plugin:window|is_visible": () => true,
    get_update_document_url: () => "",
    get_default_text_editor: () => "",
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

/** A host for the whole page: it also answers what the page asks for as it starts. */
export function pageHost(handlers: Record<string, HostHandler> = {}): void {
  fakeHost({
    get_sample_image_path: () => "",
    set_always_on_top: () => null,
    update_global_shortcut: () => null,
    ...handlers,
  });
}

/**
 * Sets up every test of the file for the whole page: before each, no calls
 * recorded, menus that close at once and the host `host` sets up (the page's
 * host unless given); after each, the page's own store back and every spy
 * undone. The file mocks "../shell/bridge" and "../shell/menu".
 */
export function setUpPageTests(host: () => void = () => pageHost()): void {
  beforeEach(() => {
    vi.clearAllMocks();
    vi.mocked(popupMenu).mockResolvedValue(true);
    host();
  });
  afterEach(() => {
    injectAppStore(null);
    vi.restoreAllMocks();
  });
}

/** A widget of one cell at the first cell of the tab "general", with `fields` over that. */
export const boardItem = (fields: Pick<Item, "id" | "type" | "title"> & Partial<Item>): Item => ({
  tabId: "general",
  x: 0,
  y: 0,
  w: 1,
  h: 1,
  ...fields,
});

/** Lets what is waiting (host answers, zero-delay timers) run, as one React update. */
export const settle = () => act(() => new Promise((r) => setTimeout(r, 0)));

/**
 * Renders the whole page over a fake store that holds `records`, and waits
 * until its content is drawn. `setUpPageTests` puts the page's own store
 * back after each test.
 */
export async function startApp(records: Record<string, unknown>): Promise<FakeStore> {
  const store = createFakeStore(records);
  injectAppStore(store);
  // Loaded here rather than with this module, which tests of single parts use too.
  const { default: App } = await import("../core/App");
  render(createElement(App));
  await screen.findByTestId("main-content");
  return store;
}

/**
 * Right-clicks `target` (at `at`, page pixels) and chooses the entry with
 * this text from the menu the page asked for. The test mocks "../shell/menu".
 */
export async function chooseFromMenu(target: Element, text: string, at?: MouseEventInit) {
  fireEvent.contextMenu(target, at);
  await settle();
  const entries = vi.mocked(popupMenu).mock.calls.at(-1)?.[0] ?? [];
  const flat = (list: MenuEntry[]): MenuEntry[] =>
    list.flatMap((e) => (e.kind === "submenu" ? flat(e.items) : [e]));
  const entry = flat(entries).find((e) => e.kind !== "separator" && e.text === text);
  if (!entry || entry.kind === "separator" || entry.kind === "submenu") {
    throw new Error(`no entry ${text}`);
  }
  await act(async () => entry.action?.());
  await settle();
}
