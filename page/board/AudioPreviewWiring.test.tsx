import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, expect, it, vi } from "vitest";
import App from "../core/App";
import { createFakeStore } from "../data/fakeStore";
import type { Item, ProfileData } from "../data/profiles";
import { injectAppStore } from "../data/store";
import { popupMenu, type MenuEntry } from "../shell/menu";
import { fakeHost } from "../shared/testHost";

vi.mock("../shell/bridge", () => ({
  invoke: vi.fn(),
  pluginCmd: (c: string, o: string) => `plugin:${c}|${o}`,
}));
vi.mock("../shell/menu", () => ({ popupMenu: vi.fn() }));

const song: Item = {
  id: "song",
  tabId: "general",
  type: "audio",
  title: "Theme",
  targetPath: "/music/theme.ogg",
  clickAction: "preview-audio",
  x: 0,
  y: 0,
  w: 1,
  h: 1,
};

const data = (): ProfileData => ({
  profiles: [{ id: "p1", name: "Home", tabs: [], items: [] }],
  activeProfileId: "p1",
  commonTabs: [{ id: "general", name: "General", icon: "LayoutGrid" }],
  commonItems: [song],
  isIdSanitized: true,
});

beforeEach(() => {
  vi.clearAllMocks();
  injectAppStore(createFakeStore({ settings: { language: "en" }, profile_data: data() }));
  fakeHost({
    set_always_on_top: () => null,
    update_global_shortcut: () => null,
    get_sample_image_path: () => "/data/lmx_icon.png",
  });
  vi.mocked(popupMenu).mockResolvedValue(true);
  vi.spyOn(HTMLMediaElement.prototype, "play").mockImplementation(function (
    this: HTMLMediaElement,
  ) {
    this.dispatchEvent(new Event("play"));
    return Promise.resolve();
  });
  vi.spyOn(HTMLMediaElement.prototype, "pause").mockImplementation(() => undefined);
  vi.spyOn(HTMLMediaElement.prototype, "load").mockImplementation(() => undefined);
  // The clip as the local-file scheme gives it.
  vi.stubGlobal(
    "fetch",
    vi.fn(() => Promise.resolve(new Response("clip", { status: 200 }))),
  );
  URL.createObjectURL = () => "blob:clip";
  URL.revokeObjectURL = () => undefined;
});
afterEach(() => {
  cleanup();
  injectAppStore(null);
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
});

const bar = () => screen.queryByRole("region", { name: "Audio Preview Player" });
const grid = () => document.querySelector(".grid-container");

function chooseFromLastMenu(text: string) {
  const entries = vi.mocked(popupMenu).mock.calls.at(-1)?.[0] ?? [];
  const entry = entries
    .flatMap((e: MenuEntry) => (e.kind === "submenu" ? e.items : [e]))
    .find((e) => e.kind !== "separator" && e.kind !== "submenu" && e.text === text);
  if (!entry || entry.kind === "separator" || entry.kind === "submenu") throw new Error(text);
  act(() => entry.action?.());
}

it("previews from the widget's click and menu, makes room on the board and closes", async () => {
  render(<App />);
  await screen.findByTestId("main-content");
  await act(async () => {});
  expect(bar()).toBeNull();

  // A card acts a moment after its click, when no double click follows.
  fireEvent.click(screen.getByText("Theme"));
  expect(await screen.findByRole("region", { name: "Audio Preview Player" })).toHaveClass(
    "visible",
  );
  expect(screen.getByTitle("Theme")).toHaveClass("audio-player-title");
  expect(grid()).toHaveClass("audio-player-visible");

  // The bar's menu is the playing widget's menu.
  fireEvent.contextMenu(bar() as HTMLElement);
  await act(async () => {});
  const entries = vi.mocked(popupMenu).mock.calls.at(-1)?.[0] ?? [];
  expect(entries.some((e) => e.kind !== "separator" && e.text === "Preview Audio")).toBe(true);

  fireEvent.click(screen.getByRole("button", { name: "Close audio player" }));
  expect(bar()).toBeNull();
  expect(grid()).not.toHaveClass("audio-player-visible");

  chooseFromLastMenu("Preview Audio");
  await act(async () => {});
  expect(bar()).toHaveClass("visible");
});
