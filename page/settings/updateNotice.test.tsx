// The update notice as the root component wires it: the check at start, the
// notice it opens, the notice opened by hand, and the choices in it.
import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import App from "../core/App";
import { createFakeStore, type FakeStore } from "../data/fakeStore";
import { getAppVersion, type SettingsRecord } from "../data/settings";
import { injectAppStore } from "../data/store";
import { fakeHost, hostCalls } from "../shared/testHost";

vi.mock("../shell/bridge", () => ({
  invoke: vi.fn(),
  pluginCmd: (c: string, o: string) => `plugin:${c}|${o}`,
}));

const DOCUMENT_URL = "https://updates.example/lmx/version.json";
let store: FakeStore;
let fetchMock: ReturnType<typeof vi.fn<typeof fetch>>;

function serve(doc: unknown) {
  fetchMock = vi.fn<typeof fetch>(() => Promise.resolve(new Response(JSON.stringify(doc))));
  vi.stubGlobal("fetch", fetchMock);
}

const offered = {
  default: {
    version: "9.2.0",
    releaseNotes: "Faster board\nNew icons",
    downloadUrl: "https://updates.example/lmx-9.2.0.deb",
  },
};

beforeEach(() => {
  vi.clearAllMocks();
  fakeHost({
    get_sample_image_path: () => "",
    set_always_on_top: () => null,
    update_global_shortcut: () => null,
    get_update_document_url: () => DOCUMENT_URL,
    "plugin:opener|open_url": () => null,
  });
  serve(offered);
});
afterEach(() => {
  injectAppStore(null);
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

const settle = () => act(() => new Promise((r) => setTimeout(r, 0)));
const settingsWrites = () =>
  store.writes.filter((w) => w.op === "set" && w.key === "settings").length;
const storedSettings = () => store.data.get("settings") as SettingsRecord;

async function start(settings: Partial<SettingsRecord>) {
  store = createFakeStore({ settings: { language: "en", ...settings } });
  injectAppStore(store);
  const view = render(<App />);
  await screen.findByTestId("main-content");
  await settle();
  await settle();
  return view;
}

const openByHand = () =>
  act(() => {
    window.dispatchEvent(new CustomEvent("open-update-dialog"));
  });

describe("update notice", () => {
  it("shows a newer version at start, notes the running version once", async () => {
    const view = await start({ lastCheckedVersion: "0.9.0" });
    expect(await screen.findByTestId("update-latest")).toHaveTextContent(
      "v9.2.0 (Update Available)",
    );
    expect(screen.getByTestId("update-current")).toHaveTextContent(`v${getAppVersion()}`);
    // The notes are text with their line breaks, not markup.
    expect(screen.getByTestId("update-notes").textContent).toBe("Faster board\nNew icons");
    expect(fetchMock).toHaveBeenCalledTimes(1);
    expect(fetchMock.mock.calls[0][0]).toBe(DOCUMENT_URL);
    expect(storedSettings().lastCheckedVersion).toBe(getAppVersion());
    expect(settingsWrites()).toBe(1);

    fireEvent.click(screen.getByTestId("update-download"));
    await settle();
    expect(hostCalls("plugin:opener|open_url")).toEqual([
      { url: "https://updates.example/lmx-9.2.0.deb" },
    ]);
    expect(screen.getByTestId("update-latest")).toBeInTheDocument();

    // The next start with the same version writes nothing for it.
    view.unmount();
    const again = createFakeStore({ settings: storedSettings() });
    store = again;
    injectAppStore(again);
    render(<App />);
    await screen.findByTestId("update-latest");
    expect(settingsWrites()).toBe(0);
  });

  it("sends nothing with the check off, and opened by hand shows the running version", async () => {
    await start({ checkForUpdates: false });
    expect(fetchMock).not.toHaveBeenCalled();
    expect(screen.queryByTestId("update-latest")).toBeNull();
    openByHand();
    const current = `v${getAppVersion()}`;
    expect(await screen.findByTestId("update-latest")).toHaveTextContent(current);
    expect(screen.getByTestId("update-current")).toHaveTextContent(current);
    expect(screen.queryByTestId("update-ignore")).toBeNull();
    expect(screen.queryByTestId("update-notes")).toBeNull();
    fireEvent.click(screen.getByTestId("update-download"));
    await settle();
    expect(hostCalls("plugin:opener|open_url")).toEqual([]);
  });

  it("stays closed for an ignored version; unticking by hand stores no ignored version", async () => {
    await start({ ignoredUpdateVersion: "9.2.0" });
    expect(fetchMock).toHaveBeenCalledTimes(1);
    expect(screen.queryByTestId("update-latest")).toBeNull();
    openByHand();
    const ignore = await screen.findByTestId("update-ignore");
    expect(ignore).toBeChecked();
    fireEvent.click(ignore);
    await waitFor(() => expect(storedSettings().ignoredUpdateVersion).toBe(""));
    expect(screen.getByTestId("update-ignore")).not.toBeChecked();
  });

  it("never opens a download address that is not https", async () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    for (const downloadUrl of ["http://updates.example/lmx.deb", "javascript:alert(1)"]) {
      serve({ version: "9.2.0", downloadUrl });
      const view = await start({});
      fireEvent.click(await screen.findByTestId("update-download"));
      await settle();
      view.unmount();
      injectAppStore(null);
    }
    expect(hostCalls("plugin:opener|open_url")).toEqual([]);
    const refused = warn.mock.calls.filter(([text]) => String(text).startsWith("Refused"));
    expect(refused.map(([, url]) => url)).toEqual([
      "http://updates.example/lmx.deb",
      "javascript:alert(1)",
    ]);
  });
});
