import { afterEach, describe, expect, it, vi } from "vitest";
import { load } from "../shell/store";
import { createFakeStore } from "./fakeStore";
import { loadSettings } from "./settings";
import { appStore, errorText, injectAppStore, StoreError } from "./store";

vi.mock("../shell/store", () => ({ load: vi.fn() }));
const loadMock = vi.mocked(load);

afterEach(() => {
  injectAppStore(null);
  loadMock.mockReset();
});

describe("appStore", () => {
  it("opens store.json once, on first use", async () => {
    const file = createFakeStore({ settings: { language: "de" } });
    loadMock.mockResolvedValue(file as never);
    expect(loadMock).not.toHaveBeenCalled();
    expect((await loadSettings()).language).toBe("de");
    await appStore.set("x", 1);
    await appStore.save();
    expect(loadMock).toHaveBeenCalledTimes(1);
    expect(loadMock).toHaveBeenCalledWith("store.json");
    expect(file.writes).toEqual([{ op: "set", key: "x", value: 1 }, { op: "save" }]);
  });

  it("turns a failed open into a StoreError and tries again on the next use", async () => {
    loadMock.mockRejectedValueOnce("Permission denied");
    const error = await loadSettings().catch((e: unknown) => e);
    expect(error).toBeInstanceOf(StoreError);
    expect(error).toMatchObject({ operation: "open", detail: "Permission denied" });
    expect(errorText(error)).toBe("Could not open store.json: Permission denied");

    loadMock.mockResolvedValueOnce(createFakeStore() as never);
    await expect(loadSettings()).resolves.toMatchObject({ language: "auto" });
    expect(loadMock).toHaveBeenCalledTimes(2);
  });

  it("passes on the host's notice about an unreadable file moved aside", async () => {
    const file = createFakeStore();
    file.recovered =
      "The file /c/store.json could not be read (not valid JSON); it was moved to /c/x.";
    loadMock.mockResolvedValue(file as never);
    await expect(appStore.recoveredNotice()).resolves.toBe(file.recovered);

    injectAppStore(createFakeStore());
    await expect(appStore.recoveredNotice()).resolves.toBeNull();
  });
});
