// The Performance, Data & Maintenance and About sections of the settings page.
import { fireEvent, render, screen } from "@testing-library/react";
import { useState } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createDefaultSettings, type SettingsRecord } from "../data/settings";
import { getTranslator } from "../locales/i18n";
import { answerFrom, hostCalls } from "../shared/testHost";
import { AboutSection } from "./AboutSection";
import { DataMaintenanceSection } from "./DataMaintenanceSection";
import { PerformanceSettingsSection } from "./PerformanceSettingsSection";

vi.mock("../shell/bridge", () => ({
  invoke: vi.fn(),
  pluginCmd: (c: string, o: string) => `plugin:${c}|${o}`,
}));

const { t } = getTranslator("en");
let stored: SettingsRecord[];

/** The three sections under a parent that keeps the record, as the page does. */
function Sections({ initial }: { initial: SettingsRecord }) {
  const [settings, setSettings] = useState(initial);
  const update = (next: SettingsRecord) => {
    stored.push(next);
    setSettings(next);
  };
  return (
    <>
      <button type="button" onClick={() => update({ ...settings, showAdvancedSettings: true })}>
        advanced
      </button>
      <PerformanceSettingsSection settings={settings} onUpdateSettings={update} t={t} />
      <DataMaintenanceSection settings={settings} t={t} />
      <AboutSection settings={settings} t={t} />
    </>
  );
}

const show = (changes: Partial<SettingsRecord> = {}) =>
  render(<Sections initial={{ ...createDefaultSettings(), ...changes }} />);

beforeEach(() => {
  vi.clearAllMocks();
  stored = [];
});
afterEach(() => vi.restoreAllMocks());

describe("settings sections for data and maintenance", () => {
  it("shows performance, the folder buttons and diagnostics only with advanced settings", () => {
    show();
    const advanced = ["settings-performance", "open-data-folder", "diagnostics-update-dialog"];
    for (const id of advanced) expect(screen.queryByTestId(id), id).toBeNull();
    expect(screen.getByTestId("backup-export")).toBeInTheDocument();
    expect(screen.getByTestId("factory-reset")).toBeInTheDocument();
    fireEvent.click(screen.getByText("advanced"));
    for (const id of advanced) expect(screen.getByTestId(id), id).toBeInTheDocument();
  });

  it("dims a slider whose trim is off and keeps its value", () => {
    show({ showAdvancedSettings: true, memoryTrimDelaySeconds: 45 });
    const [delayBlock] = screen.getAllByTestId("settings-dependent");
    expect(delayBlock).not.toHaveClass("off");
    fireEvent.click(document.getElementById("memoryTrimEnabled") as HTMLElement);
    expect(stored.at(-1)).toMatchObject({ memoryTrimEnabled: false, memoryTrimDelaySeconds: 45 });
    expect(delayBlock).toHaveClass("off");
    expect(screen.getByTestId("settings-trim-delay-value")).toHaveTextContent("45 sec");
    fireEvent.change(screen.getByTestId("settings-trim-interval"), { target: { value: "12" } });
    expect(stored.at(-1)).toMatchObject({ activeMemoryTrimIntervalMinutes: 12 });
  });

  it("stores the guide-slot limit as typed, 1000 for no number and 0 below zero", () => {
    show({ showAdvancedSettings: true });
    const input = screen.getByTestId("settings-max-guide-slots");
    const cases: [string, number][] = [
      ["", 1000],
      ["-5", 0],
      ["50000", 50000],
      ["250", 250],
    ];
    for (const [typed, expected] of cases) {
      fireEvent.change(input, { target: { value: typed } });
      expect(stored.at(-1)?.maxGuideSlots, typed).toBe(expected);
    }
    // An emptied field stays empty while the user types.
    fireEvent.change(input, { target: { value: "" } });
    expect(input).toHaveValue(null);
  });

  it("asks through window events and opens the folders through the host", async () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    answerFrom({
      open_app_data_dir: () => null,
      open_app_cache_dir: () => {
        throw "No program opens folders";
      },
    });
    show({ showAdvancedSettings: true });
    const heard: string[] = [];
    const names = ["backup-export", "backup-import", "factory-reset", "open-update-dialog"];
    const listener = (event: Event) => heard.push(event.type);
    for (const name of names) window.addEventListener(name, listener);
    for (const id of ["backup-export", "backup-import", "factory-reset"]) {
      fireEvent.click(screen.getByTestId(id));
    }
    fireEvent.click(screen.getByTestId("diagnostics-update-dialog"));
    for (const name of names) window.removeEventListener(name, listener);
    expect(heard).toEqual(names);

    fireEvent.click(screen.getByTestId("open-data-folder"));
    fireEvent.click(screen.getByTestId("open-cache-folder"));
    await vi.waitFor(() =>
      expect(error).toHaveBeenCalledWith(
        "Failed to open cache directory:",
        "No program opens folders",
      ),
    );
    expect(hostCalls("open_app_data_dir")).toHaveLength(1);
    expect(error).toHaveBeenCalledTimes(1);
  });
});
