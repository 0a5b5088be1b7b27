import { act, renderHook } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { createDefaultSettings, type SettingsRecord } from "../data/settings";
import { createTranslator } from "../locales/i18n";
import { useLanguageReadySettings } from "./useLanguageReadySettings";

const record = (changes: Partial<SettingsRecord>): SettingsRecord => ({
  ...createDefaultSettings(),
  ...changes,
});

describe("useLanguageReadySettings", () => {
  it("applies a record at once when its texts are in, and after its table otherwise, in order", async () => {
    const shown: { language: unknown; texts: string; autostart: unknown }[] = [];
    const apply = vi.fn((s: SettingsRecord) =>
      shown.push({
        language: s.language,
        texts: createTranslator(s.language).t("settings.language"),
        autostart: s.autostart,
      }),
    );
    const { result } = renderHook(() => useLanguageReadySettings(apply));

    act(() => result.current(record({ language: "en" })));
    expect(apply).toHaveBeenCalledTimes(1);

    // A record given while a table loads waits behind it: the later record wins.
    act(() => {
      result.current(record({ language: "vi" }));
      result.current(record({ language: "en", autostart: true }));
    });
    expect(apply).toHaveBeenCalledTimes(1);
    await act(async () => {
      await vi.waitFor(() => expect(apply).toHaveBeenCalledTimes(3));
    });
    expect(shown).toEqual([
      { language: "en", texts: "Language", autostart: false },
      { language: "vi", texts: "Ngôn ngữ", autostart: false },
      { language: "en", texts: "Language", autostart: true },
    ]);

    // The table is in now: no more waiting.
    act(() => result.current(record({ language: "vi" })));
    expect(apply).toHaveBeenCalledTimes(4);
  });
});
