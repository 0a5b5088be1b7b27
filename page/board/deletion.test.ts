import { describe, expect, it, vi } from "vitest";
import type { Item } from "../data/profiles";
import { deleteItem, type DeletionDeps } from "./deletion";

const widget = (id: string, fields: Partial<Item> = {}): Item => ({
  id,
  tabId: "general",
  type: "image",
  title: id,
  x: 0,
  y: 0,
  w: 1,
  h: 1,
  ...fields,
});

function deps(items: Item[]) {
  const state = { items, history: [] as Item[][] };
  const fake: DeletionDeps = {
    getItems: () => state.items,
    pushHistory: (snapshot) => state.history.push(snapshot),
    updateAllItems: (next) => (state.items = next),
    askAboutPastedPicture: vi.fn(),
  };
  return { state, fake };
}

describe("deleteItem", () => {
  it("removes a widget as one undo step", () => {
    const a = widget("a", { targetPath: "/p/a.png" });
    const b = widget("b", { type: "app" });
    const { state, fake } = deps([a, b]);
    expect(deleteItem("a", fake)).toBe(true);
    expect(state.items).toEqual([b]);
    expect(state.history).toEqual([[a, b]]);
    expect(fake.askAboutPastedPicture).not.toHaveBeenCalled();
  });

  it("asks first about a pasted picture and changes nothing", () => {
    const pasted = widget("p", { isPastedAsset: true, targetPath: "/data/pasted_images/x.png" });
    const { state, fake } = deps([pasted]);
    expect(deleteItem("p", fake)).toBe(false);
    expect(fake.askAboutPastedPicture).toHaveBeenCalledWith(pasted);
    expect(state.items).toEqual([pasted]);
    expect(state.history).toEqual([]);
  });

  it.each([
    ["a pasted picture without a file", widget("p", { isPastedAsset: true, targetPath: "" })],
    ["a pasted text", widget("p", { type: "text", isPastedAsset: true, targetPath: "/x" })],
  ])("removes %s at once", (_, item) => {
    const { state, fake } = deps([item]);
    expect(deleteItem("p", fake)).toBe(true);
    expect(state.items).toEqual([]);
  });

  it("makes no undo step for a widget that is gone", () => {
    const { state, fake } = deps([widget("a")]);
    expect(deleteItem("zzz", fake)).toBe(false);
    expect(state.history).toEqual([]);
  });
});
