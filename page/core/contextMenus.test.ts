import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { popupMenu, type MenuEntry } from "../shell/menu";
import {
  buildSettingsHeaderMenu,
  buildTabMenu,
  buildWidgetMenu,
  showMenu,
  showWidgetContextMenu,
  swallowClicksAfterMenu,
  type WidgetMenuOptions,
} from "./contextMenus";
import { buildGuideProfile } from "./guide";
import type { Item, Profile } from "../data/profiles";

vi.mock("../shell/menu", () => ({ popupMenu: vi.fn() }));
const popup = vi.mocked(popupMenu);

/** The menu as text lines: "-" for a separator, "(off)" for a disabled entry. */
function lines(entries: MenuEntry[], indent = ""): string[] {
  return entries.flatMap((e) => {
    if (e.kind === "separator") return [`${indent}-`];
    if (e.kind === "submenu") return [`${indent}${e.text} >`, ...lines(e.items, `${indent}  `)];
    return [`${indent}${e.text}${e.enabled === false ? " (off)" : ""}`];
  });
}

/** Runs the action of the entry with this text (searching submenus). */
function choose(entries: MenuEntry[], text: string): void {
  for (const e of entries) {
    if (e.kind === "separator") continue;
    if (e.kind === "submenu") {
      choose(e.items, text);
      continue;
    }
    if (e.text === text) e.action?.();
  }
}

const widget = (type: Item["type"], title = "Title"): Item => ({
  id: "w1",
  tabId: "a",
  type,
  title,
  x: 0,
  y: 0,
  w: 1,
  h: 1,
});
const profiles: Profile[] = [
  { id: "p1", name: "Home", tabs: [], items: [] },
  buildGuideProfile("en", ""),
  { id: "p2", name: "Work", tabs: [], items: [] },
];

function options(overrides: Partial<WidgetMenuOptions> = {}): WidgetMenuOptions {
  return {
    widget: null,
    profiles,
    activeProfileId: "p2",
    onSwitchProfile: vi.fn(),
    onOpenSettings: vi.fn(),
    onAction: vi.fn(),
    clipboardItem: null,
    isEditMode: false,
    ...overrides,
  };
}

describe("widget menu", () => {
  it("lists a text widget's entries, with the edit entries in Edit Mode", () => {
    expect(lines(buildWidgetMenu(options({ widget: widget("text"), isEditMode: true })))).toEqual([
      "Copy Widget",
      "Cut Widget",
      "Delete Widget",
      "Order >",
      "  Bring to Front",
      "  Bring Forward",
      "  Send Backward",
      "  Send to Back",
      "-",
      "Copy Text to Clipboard",
      "Copy Title to Clipboard",
      "Edit Inline",
      "Open in Text Editor",
      "-",
      "Edit Item",
    ]);
  });

  it.each([
    [
      "app",
      [
        "Open",
        "Open Folder Location",
        "Copy File to Clipboard",
        "Copy Title to Clipboard",
        "-",
        "Copy Path >",
        "  Copy File Name",
        "  Copy File Path",
        "  Copy Folder Path",
      ],
    ],
    [
      "folder",
      [
        "Open",
        "Copy Folder to Clipboard",
        "Copy Title to Clipboard",
        "-",
        "Copy Path >",
        "  Copy Folder Name",
        "  Copy Folder Path",
      ],
    ],
    ["url", ["Open in Browser", "Copy URL to Clipboard", "Copy Title to Clipboard"]],
    ["action", ["Copy Title to Clipboard"]],
    [
      "audio",
      [
        "Preview Audio",
        "Open",
        "Open Folder Location",
        "Copy File to Clipboard",
        "Copy Title to Clipboard",
        "-",
        "Copy Path >",
        "  Copy File Name",
        "  Copy File Path",
        "  Copy Folder Path",
      ],
    ],
  ] as const)("lists the entries of a %s widget in View Mode", (type, expected) => {
    const menu = lines(buildWidgetMenu(options({ widget: widget(type) })));
    expect(menu).toEqual([...expected, "-", "Edit Item"]);
  });

  it("offers eight colour formats and passes every choice with the widget", () => {
    const onAction = vi.fn();
    const w = widget("color");
    const menu = buildWidgetMenu(options({ widget: w, onAction }));
    expect(lines(menu).filter((l) => l.startsWith("  "))).toHaveLength(8);
    choose(menu, "CSS HSL (hsl(...))");
    choose(menu, "Pick Color...");
    expect(onAction.mock.calls).toEqual([
      ["copy-color-hsl", w],
      ["pick-color", w],
    ]);
  });

  it.each(["", "   ", "\t"])("disables Copy Title for the blank title %j", (title) => {
    const menu = lines(buildWidgetMenu(options({ widget: widget("url", title) })));
    expect(menu).toContain("Copy Title to Clipboard (off)");
  });
});

describe("background menu", () => {
  it("lists the user profiles with their numbers and a mark for the active one", () => {
    const onSwitchProfile = vi.fn();
    const menu = buildWidgetMenu(options({ onSwitchProfile }));
    expect(lines(menu)).toEqual([
      "Import from Clipboard...",
      "-",
      "Change Profile >",
      "     Home (Ctrl+Shift+1)",
      "  ✓ Work (Ctrl+Shift+2)",
      "-",
      "Settings...",
      "Enter Edit Mode",
    ]);
    choose(menu, "   Home (Ctrl+Shift+1)");
    expect(onSwitchProfile).toHaveBeenCalledWith("p1");
  });

  it("offers Paste Widget only in Edit Mode with a widget on the clipboard", () => {
    const clipboardItem = { item: widget("text"), action: "copy" as const };
    const edit = lines(buildWidgetMenu(options({ isEditMode: true, clipboardItem })));
    expect(edit.slice(0, 6)).toEqual([
      "Paste Widget",
      "Add Item...",
      "-",
      "Import from Clipboard...",
      "-",
      "Change Profile >",
    ]);
    expect(edit.at(-1)).toBe("Exit Edit Mode");
    expect(lines(buildWidgetMenu(options({ isEditMode: true })))).not.toContain("Paste Widget");
    expect(lines(buildWidgetMenu(options({ clipboardItem })))).not.toContain("Paste Widget");
  });

  it("hands background actions over without a widget", () => {
    const onAction = vi.fn();
    const onOpenSettings = vi.fn();
    const menu = buildWidgetMenu(options({ onAction, onOpenSettings }));
    choose(menu, "Enter Edit Mode");
    choose(menu, "Settings...");
    expect(onAction.mock.calls).toEqual([["enter-edit-mode"]]);
    expect(onOpenSettings).toHaveBeenCalledTimes(1);
  });
});

describe("tab menu", () => {
  const tab = { id: "a", name: "Apps" };

  it("duplicates into the current or another user profile", () => {
    const onDuplicateTabToProfile = vi.fn();
    const onEditTab = vi.fn();
    const menu = buildTabMenu({
      tab,
      profiles,
      activeProfileId: "p1",
      onEditTab,
      onDuplicateTabToProfile,
      onAddTab: vi.fn(),
      onOpenSettings: vi.fn(),
      isEditMode: true,
      onToggleEditMode: vi.fn(),
    });
    expect(lines(menu)).toEqual([
      "Edit Tab...",
      "Duplicate Tab >",
      "  Current Profile (Home)",
      "  -",
      "  Work",
      "Add New Tab",
      "-",
      "Exit Edit Mode",
    ]);
    choose(menu, "Work");
    choose(menu, "Edit Tab...");
    expect(onDuplicateTabToProfile).toHaveBeenCalledWith(tab, "p2");
    expect(onEditTab).toHaveBeenCalledWith(tab);
  });

  it("names the guide 'Current Profile' and lists every user profile as another", () => {
    const menu = buildTabMenu({
      tab,
      profiles,
      activeProfileId: "system_guide",
      onDuplicateTabToProfile: vi.fn(),
      onAddTab: vi.fn(),
      onOpenSettings: vi.fn(),
      isEditMode: false,
    });
    expect(lines(menu)).toEqual([
      "Edit Tab...",
      "Duplicate Tab >",
      "  Current Profile (Current Profile)",
      "  -",
      "  Home",
      "  Work",
      "Add New Tab",
      "-",
    ]);
  });

  it("offers the settings on the sidebar itself", () => {
    const menu = buildTabMenu({
      onAddTab: vi.fn(),
      onOpenSettings: vi.fn(),
      isEditMode: false,
      onToggleEditMode: vi.fn(),
    });
    expect(lines(menu)).toEqual(["Add New Tab", "-", "Settings...", "Enter Edit Mode"]);
  });
});

describe("settings header menu", () => {
  it("flips the advanced settings", () => {
    const onToggle = vi.fn();
    const menu = buildSettingsHeaderMenu(false, onToggle);
    expect(lines(menu)).toEqual(["ShowAdvancedSettings: false"]);
    choose(menu, "ShowAdvancedSettings: false");
    expect(onToggle).toHaveBeenCalledWith(true);
  });
});

describe("swallowClicksAfterMenu", () => {
  let reached: string[];
  const record = (event: Event) => reached.push(event.type);
  const types = ["click", "pointerdown", "mousedown"];

  beforeEach(() => {
    vi.useFakeTimers();
    reached = [];
    for (const t of types) window.addEventListener(t, record);
    document.body.innerHTML = '<button id="b">x</button>';
  });
  afterEach(() => {
    for (const t of types) window.removeEventListener(t, record);
    vi.runOnlyPendingTimers();
    vi.useRealTimers();
  });
  const button = () => document.getElementById("b") as HTMLButtonElement;

  it("swallows exactly the first click within the time", () => {
    const onClick = vi.fn();
    button().addEventListener("click", onClick);
    swallowClicksAfterMenu();
    vi.advanceTimersByTime(249);
    const first = new MouseEvent("click", { bubbles: true, cancelable: true });
    button().dispatchEvent(first);
    expect(first.defaultPrevented).toBe(true);
    button().click();
    expect(onClick).toHaveBeenCalledTimes(1);
    expect(reached).toEqual(["click"]);
  });

  it("swallows a pointer-down just the same, then lets the rest pass", () => {
    swallowClicksAfterMenu(250);
    button().dispatchEvent(new Event("pointerdown", { bubbles: true }));
    button().dispatchEvent(new Event("mousedown", { bubbles: true }));
    button().click();
    expect(reached).toEqual(["mousedown", "click"]);
  });

  it("lets everything pass after the time", () => {
    swallowClicksAfterMenu();
    vi.advanceTimersByTime(250);
    button().click();
    expect(reached).toEqual(["click"]);
  });
});

describe("showing a menu", () => {
  beforeEach(() => {
    vi.useFakeTimers();
    popup.mockReset();
    document.body.innerHTML = '<button id="b">x</button>';
  });
  afterEach(() => {
    vi.runOnlyPendingTimers();
    vi.useRealTimers();
  });
  const clickReaches = () => {
    const onClick = vi.fn();
    const button = document.getElementById("b") as HTMLButtonElement;
    button.addEventListener("click", onClick);
    button.click();
    return onClick.mock.calls.length > 0;
  };

  it("swallows the next click when the menu is dismissed", async () => {
    popup.mockResolvedValue(false);
    await expect(showMenu([{ text: "A", action: vi.fn() }])).resolves.toBe(false);
    expect(clickReaches()).toBe(false);
  });

  it("leaves clicks alone after a choice", async () => {
    const onAction = vi.fn();
    popup.mockImplementation(async (entries) => {
      choose(entries, "Enter Edit Mode");
      return true;
    });
    await expect(showWidgetContextMenu(options({ onAction }))).resolves.toBe(true);
    expect(onAction).toHaveBeenCalledWith("enter-edit-mode");
    expect(clickReaches()).toBe(true);
  });

  it("passes a failure on and still swallows the next click", async () => {
    popup.mockRejectedValue("Command plugin:menu|popup not allowed by ACL");
    await expect(showMenu([{ text: "A" }])).rejects.toBe(
      "Command plugin:menu|popup not allowed by ACL",
    );
    expect(clickReaches()).toBe(false);
  });
});
