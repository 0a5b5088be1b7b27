import { fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { Tab } from "../data/profiles";
import { Sidebar, type SidebarProps } from "./Sidebar";
import { dropTargetAt, moveTab, startsTabDrag } from "./tabDrag";

vi.mock("../shell/menu", () => ({ popupMenu: vi.fn() }));

const tabs: Tab[] = ["general", "a", "b", "c"].map((id) => ({ id, name: id.toUpperCase() }));
const order = (list: Tab[]) => list.map((t) => t.id);

describe("tab drag helpers", () => {
  it.each([
    [4, false],
    [-4, false],
    [5, true],
    [-5, true],
  ])("a travel of %i px starts a drag: %s", (dy, starts) => {
    expect(startsTabDrag(100, 100 + dy)).toBe(starts);
  });

  it("moves a tab before or after another", () => {
    expect(order(moveTab(tabs, "c", { tabId: "a", position: "before" }))).toEqual([
      "general",
      "c",
      "a",
      "b",
    ]);
    expect(order(moveTab(tabs, "a", { tabId: "c", position: "after" }))).toEqual([
      "general",
      "b",
      "c",
      "a",
    ]);
  });

  it("never drops at general, the dragged tab or the add entry", () => {
    document.body.innerHTML = `
      <li class="tab-item" data-tab-id="general"><span id="g">G</span></li>
      <li class="tab-item" data-tab-id="a"><span id="a">A</span></li>
      <li class="tab-item add-tab-item"><span id="add">+</span></li>`;
    const el = (id: string) => document.getElementById(id);
    expect(dropTargetAt(el("g"), "b", 0)).toBeNull();
    expect(dropTargetAt(el("a"), "a", 0)).toBeNull();
    expect(dropTargetAt(el("add"), "b", 0)).toBeNull();
    expect(dropTargetAt(null, "b", 0)).toBeNull();
    const a = document.querySelector('[data-tab-id="a"]') as HTMLElement;
    a.getBoundingClientRect = () => ({ top: 100, height: 40 }) as DOMRect;
    expect(dropTargetAt(el("a"), "b", 119)).toEqual({ tabId: "a", position: "before" });
    expect(dropTargetAt(el("a"), "b", 120)).toEqual({ tabId: "a", position: "after" });
    document.body.innerHTML = "";
  });
});

describe("Sidebar tab dragging", () => {
  const original = document.elementFromPoint;
  afterEach(() => {
    document.elementFromPoint = original;
  });

  function renderSidebar(overrides: Partial<SidebarProps> = {}) {
    const props: SidebarProps = {
      tabs,
      profiles: [],
      activeProfileId: "p1",
      activeTabId: "general",
      setActiveTabId: vi.fn(),
      isEditMode: true,
      setIsEditMode: vi.fn(),
      onAddTab: vi.fn(),
      onEditTab: vi.fn(),
      onDuplicateTabToProfile: vi.fn(),
      onReorderTabs: vi.fn(),
      isAlwaysOnTop: false,
      onToggleAlwaysOnTop: vi.fn(),
      ...overrides,
    };
    render(<Sidebar {...props} />);
    return props;
  }
  const entry = (id: string) => document.querySelector(`[data-tab-id="${id}"]`) as HTMLElement;

  it("reorders after a drag of more than 4 px onto another tab", () => {
    const props = renderSidebar();
    entry("a").getBoundingClientRect = () => ({ top: 100, height: 40 }) as DOMRect;
    document.elementFromPoint = () => entry("a");

    fireEvent.pointerDown(entry("c"), { button: 0, clientY: 200 });
    fireEvent.pointerMove(window, { clientY: 196 });
    expect(entry("c")).not.toHaveClass("is-dragging");
    fireEvent.pointerMove(window, { clientY: 110 });
    expect(entry("c")).toHaveClass("is-dragging");
    expect(entry("a")).toHaveClass("drop-target-before");
    fireEvent.pointerUp(window);

    expect(props.onReorderTabs).toHaveBeenCalledTimes(1);
    expect(order(vi.mocked(props.onReorderTabs).mock.calls[0][0])).toEqual([
      "general",
      "c",
      "a",
      "b",
    ]);
    expect(entry("c")).not.toHaveClass("is-dragging");
  });

  it.each([
    ["general", true],
    ["b", false],
  ])("does not drag %s with Edit Mode %s", (id, isEditMode) => {
    const props = renderSidebar({ isEditMode });
    document.elementFromPoint = () => entry("a");
    fireEvent.pointerDown(entry(id), { button: 0, clientY: 0 });
    fireEvent.pointerMove(window, { clientY: 100 });
    fireEvent.pointerUp(window);
    expect(props.onReorderTabs).not.toHaveBeenCalled();
    expect(document.querySelector(".is-dragging")).toBeNull();
  });

  it("edits a tab from its button without selecting it", () => {
    const props = renderSidebar();
    fireEvent.click(screen.getAllByTestId("edit-tab")[1]);
    expect(props.onEditTab).toHaveBeenCalledWith(tabs[1]);
    expect(props.setActiveTabId).not.toHaveBeenCalled();
  });

  it("is a tab list the keyboard walks and opens", () => {
    const props = renderSidebar({ activeTabId: "a" });
    const list = screen.getByRole("tablist");
    const all = screen.getAllByRole("tab");
    expect(all.map((t) => t.getAttribute("aria-label"))).toEqual(["GENERAL", "A", "B", "C"]);
    expect(list).not.toContainElement(document.querySelector(".tab-divider[role='separator']"));
    // Only the open tab is a Tab stop, and it is marked selected.
    expect(all.map((t) => t.tabIndex)).toEqual([-1, 0, -1, -1]);
    expect(screen.getByRole("tab", { selected: true })).toBe(entry("a"));

    entry("a").focus();
    fireEvent.keyDown(entry("a"), { key: "ArrowDown" });
    expect(document.activeElement).toBe(entry("b"));
    fireEvent.keyDown(entry("b"), { key: "End" });
    expect(document.activeElement).toBe(entry("c"));
    fireEvent.keyDown(entry("c"), { key: "ArrowDown" });
    expect(document.activeElement).toBe(entry("c"));
    fireEvent.keyDown(entry("c"), { key: "Home" });
    expect(document.activeElement).toBe(entry("general"));
    expect(props.setActiveTabId).not.toHaveBeenCalled();
    fireEvent.keyDown(entry("general"), { key: "Enter" });
    expect(props.setActiveTabId).toHaveBeenCalledWith("general");

    // The edit buttons say which tab they edit; Enter on one is the button's.
    const edit = screen.getByRole("button", { name: "Edit Tab: B" });
    // The sidebar puts the edit buttons beside the tabs in the accessible tree.
    expect(screen.getByTestId("sidebar").getAttribute("aria-owns")?.split(" ")).toContain(edit.id);
    fireEvent.keyDown(edit, { key: "Enter" });
    expect(props.setActiveTabId).toHaveBeenCalledTimes(1);

    fireEvent.keyDown(screen.getByRole("button", { name: "Add Tab" }), { key: " " });
    expect(props.onAddTab).toHaveBeenCalledTimes(1);
    fireEvent.keyDown(screen.getByRole("button", { name: "Settings" }), { key: "Enter" });
    expect(props.setActiveTabId).toHaveBeenLastCalledWith("__settings__");
  });

  it("makes the first tab the Tab stop while the settings page is open", () => {
    renderSidebar({ activeTabId: "__settings__" });
    expect(screen.getAllByRole("tab").map((t) => t.tabIndex)).toEqual([0, -1, -1, -1]);
    expect(screen.getByRole("button", { name: "Settings" })).toHaveAttribute(
      "aria-current",
      "page",
    );
  });
});
