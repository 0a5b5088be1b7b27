// A recording fake of the widget actions' platform, and small builders of
// widgets and click contexts, for the actions' tests.
import { vi } from "vitest";
import type { Item } from "../../data/profiles";
import type { ClickContext } from "./clickRun";
import type { ActionPlatform } from "./platform";

export type Call = [string, ...unknown[]];
export type Handler = (args: Record<string, unknown>) => unknown;

/**
 * A platform whose every operation is written to `log` in order. Host
 * commands answer from `host` ("Command … not found" for others); opener and
 * clipboard operations fail when their name is in `failing`.
 */
export function fakePlatform(
  host: Record<string, Handler> = {},
  failing: Record<string, unknown> = {},
) {
  const log: Call[] = [];
  const op =
    (name: string) =>
    async (...args: unknown[]) => {
      log.push([name, ...args]);
      if (name in failing) throw failing[name];
    };
  const platform: ActionPlatform = {
    invoke: async (cmd, args) => {
      log.push([cmd, args]);
      const handler = host[cmd];
      if (!handler) throw `Command ${cmd} not found`;
      return handler(args);
    },
    opener: {
      openPath: op("openPath"),
      openUrl: op("openUrl"),
      revealItemInDir: op("reveal"),
    },
    clipboard: { writeText: op("writeText"), writePng: op("writePng") },
    hideWindow: op("hide"),
    showHud: (message, icon) => void log.push(["toast", message, icon]),
    alert: (message) => void log.push(["alert", message]),
    waitForModifierRelease: op("waitRelease"),
    copyImage: op("copyImage"),
  };
  return { platform, log };
}

export const okHost: Record<string, Handler> = {
  is_directory: ({ path }) => typeof path === "string" && /(dir|\/)$/.test(path),
  copy_file_to_clipboard: () => null,
  open_in_notepad: () => null,
};

export const widget = (fields: Partial<Item>): Item => ({
  id: "w1",
  tabId: "general",
  type: "app",
  title: "Tool",
  x: 0,
  y: 0,
  w: 1,
  h: 1,
  ...fields,
});

export function clickContext(
  platform: ActionPlatform,
  extra: Partial<ClickContext> = {},
): ClickContext {
  return {
    ...platform,
    isEditMode: false,
    inverseActionModifier: "Shift",
    openItemEditor: vi.fn(),
    profiles: [{ id: "p1" }, { id: "p2" }],
    activeProfileId: "p1",
    switchProfile: vi.fn(),
    showTab: vi.fn(),
    playAudio: vi.fn(),
    ...extra,
  };
}
