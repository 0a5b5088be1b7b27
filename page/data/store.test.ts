import { afterEach, describe, expect, it, vi } from "vitest";
import { load } from "../shell/store";
import { createFakeStore } from "./fakeStore";
import { loadSettings } from "./settings";
import { loadProfileData } from "./profiles";
import { appStore, errorText, injectAppStore, setStoreSnapshot, StoreError } from "./store";

vi.mock("../shell/store", () => ({ load: vi.fn() }));
const loadMock = vi.mocked(load);

afterEach(() => {
  injectAppStore(null);
  setStoreSnapshot(null);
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

describe("appStore with the document's snapshot", () => {
  const board = {
    profiles: [{ id: "p1", name: "Home", tabs: [], items: [] }],
    activeProfileId: "p1",
    commonTabs: [{ id: "general", name: "General" }],
    commonItems: [],
    isIdSanitized: true,
  };
  const snapshot = (recovered: string | null = null) => ({
    recovered,
    read: new Set(["settings", "profile_data", "tabs"]),
    values: new Map<string, unknown>([
      ["settings", { language: "de" }],
      ["profile_data", board],
    ]),
  });

  it("answers the start-up's reads without opening the store", async () => {
    setStoreSnapshot(snapshot("moved aside"));
    expect((await loadSettings()).language).toBe("de");
    expect((await loadProfileData()).activeProfileId).toBe("p1");
    await expect(appStore.get("tabs")).resolves.toBeUndefined();
    await expect(appStore.recoveredNotice()).resolves.toBe("moved aside");
    expect(loadMock).not.toHaveBeenCalled();
  });

  it("answers each key once; other keys and later reads ask the host", async () => {
    const file = createFakeStore({ settings: { language: "fr" }, other: 2 });
    loadMock.mockResolvedValue(file as never);
    setStoreSnapshot(snapshot());
    await expect(appStore.get("other")).resolves.toBe(2);
    await expect(appStore.get("settings")).resolves.toEqual({ language: "de" });
    await expect(appStore.get("settings")).resolves.toEqual({ language: "fr" });
  });

  it.each([
    ["set", () => appStore.set("x", 1)],
    ["delete", () => appStore.delete("x")],
    ["save", () => appStore.save()],
  ])("is dropped by a %s: nothing older than a change is read", async (_, change) => {
    const file = createFakeStore({ settings: { language: "fr" } });
    loadMock.mockResolvedValue(file as never);
    setStoreSnapshot(snapshot());
    await change();
    await expect(appStore.get("settings")).resolves.toEqual({ language: "fr" });
    await expect(appStore.get("profile_data")).resolves.toBeUndefined();
  });
});
