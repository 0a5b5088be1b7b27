// The page's right-click menus, shown as native menus at the cursor. Building
// a menu is pure (the `build…` functions); showing it hands each choice to a
// callback and, when the menu closes without a choice, swallows the click
// that dismissed it so that it reaches nothing on the page.
import { popupMenu, type MenuEntry } from "../shell/menu";
import type { WidgetClipboard } from "../board/itemList";
import { userProfiles, type Item, type Profile, type Tab } from "../data/profiles";

export type WidgetAction = (actionId: string, item?: Item) => void;

const separator: MenuEntry = { kind: "separator" };
const entry = (text: string, action: () => void, enabled = true): MenuEntry => ({
  text,
  enabled,
  action,
});
const submenu = (text: string, items: MenuEntry[]): MenuEntry => ({
  kind: "submenu",
  text,
  items,
});

export interface WidgetMenuOptions {
  /** The right-clicked widget; none for the board's background. */
  widget?: Item | null;
  profiles: readonly Profile[];
  activeProfileId: string;
  onSwitchProfile: (profileId: string) => void;
  onOpenSettings: () => void;
  onAction: WidgetAction;
  clipboardItem?: WidgetClipboard | null;
  isEditMode: boolean;
}

const colorFormats: [string, string][] = [
  ["HEX (#RRGGBB)", "copy-color-hex"],
  ["HEX without # (RRGGBB)", "copy-color-hex-no-hash"],
  ["HEX with Alpha (#RRGGBBAA)", "copy-color-hex-alpha"],
  ["RGB (rgb(R, G, B))", "copy-color-rgb"],
  ["RGBA (rgba(R, G, B, A))", "copy-color-rgba"],
  ["Unity Color (new Color(...))", "copy-color-unity"],
  ["Shader float4 (float4(...))", "copy-color-shader"],
  ["CSS HSL (hsl(...))", "copy-color-hsl"],
];

/** The widget's entries by type; `act` binds an action id to the widget. */
function typeEntries(widget: Item, act: (id: string) => () => void): MenuEntry[] {
  const hasTitle = typeof widget.title === "string" && widget.title.trim() !== "";
  const copyTitle = entry("Copy Title to Clipboard", act("copy-title"), hasTitle);
  const filePaths = submenu("Copy Path", [
    entry("Copy File Name", act("copy-file-name")),
    entry("Copy File Path", act("copy-file-path")),
    entry("Copy Folder Path", act("copy-folder-path")),
  ]);
  switch (widget.type) {
    case "text":
      return [
        entry("Copy Text to Clipboard", act("copy")),
        copyTitle,
        entry("Edit Inline", act("edit")),
        entry("Open in Text Editor", act("notepad")),
      ];
    case "app":
      return [
        entry("Open", act("open")),
        entry("Open Folder Location", act("open-folder")),
        entry("Copy File to Clipboard", act("copy-file")),
        copyTitle,
        separator,
        filePaths,
      ];
    case "folder":
      return [
        entry("Open", act("open")),
        entry("Copy Folder to Clipboard", act("copy-file")),
        copyTitle,
        separator,
        submenu("Copy Path", [
          entry("Copy Folder Name", act("copy-folder-name")),
          entry("Copy Folder Path", act("copy-folder-path")),
        ]),
      ];
    case "image":
      return [
        entry("Open", act("open")),
        entry("Open Folder Location", act("open-folder")),
        entry("Copy Image to Clipboard", act("copy-image")),
        entry("Copy File to Clipboard", act("copy-file")),
        copyTitle,
        separator,
        filePaths,
      ];
    case "url":
      return [
        entry("Open in Browser", act("open")),
        entry("Copy URL to Clipboard", act("copy")),
        copyTitle,
      ];
    case "color":
      return [
        submenu(
          "Copy Color As...",
          colorFormats.map(([text, id]) => entry(text, act(id))),
        ),
        entry("Pick Color...", act("pick-color")),
        copyTitle,
      ];
    case "audio":
      return [
        entry("Preview Audio", act("preview-audio")),
        entry("Open", act("open")),
        entry("Open Folder Location", act("open-folder")),
        entry("Copy File to Clipboard", act("copy-file")),
        copyTitle,
        separator,
        filePaths,
      ];
    default:
      // "action" widgets, and any type this version does not know.
      return [copyTitle];
  }
}

/** The menu of a widget, or of the board's background when no widget is given. */
export function buildWidgetMenu(options: WidgetMenuOptions): MenuEntry[] {
  const { widget, isEditMode, onAction } = options;
  if (widget) {
    const act = (id: string) => () => onAction(id, widget);
    const editEntries: MenuEntry[] = isEditMode
      ? [
          entry("Copy Widget", act("copy-widget")),
          entry("Cut Widget", act("cut-widget")),
          entry("Delete Widget", act("delete-widget")),
          submenu("Order", [
            entry("Bring to Front", act("bring-to-front")),
            entry("Bring Forward", act("bring-forward")),
            entry("Send Backward", act("send-backward")),
            entry("Send to Back", act("send-to-back")),
          ]),
          separator,
        ]
      : [];
    return [
      ...editEntries,
      ...typeEntries(widget, act),
      separator,
      entry("Edit Item", act("edit-item")),
    ];
  }

  const act = (id: string) => () => onAction(id);
  const head: MenuEntry[] = isEditMode
    ? [
        ...(options.clipboardItem ? [entry("Paste Widget", act("paste-widget"))] : []),
        entry("Add Item...", act("add-item")),
        separator,
        entry("Import from Clipboard...", act("paste-clipboard")),
        separator,
      ]
    : [entry("Import from Clipboard...", act("paste-clipboard")), separator];
  const profileEntries = userProfiles(options.profiles).map((p, index) =>
    entry(
      `${p.id === options.activeProfileId ? "✓ " : "   "}${p.name} (Ctrl+Shift+${index + 1})`,
      () => options.onSwitchProfile(p.id),
    ),
  );
  return [
    ...head,
    submenu("Change Profile", profileEntries),
    separator,
    entry("Settings...", options.onOpenSettings),
    isEditMode
      ? entry("Exit Edit Mode", act("exit-edit-mode"))
      : entry("Enter Edit Mode", act("enter-edit-mode")),
  ];
}

export interface TabMenuOptions {
  tab?: Tab | null;
  profiles?: readonly Profile[];
  activeProfileId?: string;
  onEditTab?: (tab: Tab) => void;
  onDuplicateTabToProfile?: (tab: Tab, profileId: string) => void;
  onAddTab: () => void;
  onOpenSettings: () => void;
  isEditMode: boolean;
  onToggleEditMode?: () => void;
}

/** The sidebar's menu, for a tab or for the sidebar itself. */
export function buildTabMenu(options: TabMenuOptions): MenuEntry[] {
  const { tab, profiles, activeProfileId, onEditTab, onDuplicateTabToProfile } = options;
  const entries: MenuEntry[] = [];
  if (tab) {
    entries.push(entry("Edit Tab...", () => onEditTab?.(tab)));
    if (onDuplicateTabToProfile && profiles && activeProfileId !== undefined) {
      const users = userProfiles(profiles);
      const active = users.find((p) => p.id === activeProfileId);
      const others = users.filter((p) => p.id !== activeProfileId);
      const duplicates: MenuEntry[] = [
        entry(`Current Profile (${active ? active.name : "Current Profile"})`, () =>
          onDuplicateTabToProfile(tab, activeProfileId),
        ),
      ];
      if (others.length > 0) {
        duplicates.push(separator);
        for (const p of others) {
          duplicates.push(entry(p.name, () => onDuplicateTabToProfile(tab, p.id)));
        }
      }
      entries.push(submenu("Duplicate Tab", duplicates));
    }
  }
  entries.push(entry("Add New Tab", options.onAddTab));
  entries.push(separator);
  if (!tab) entries.push(entry("Settings...", options.onOpenSettings));
  if (options.onToggleEditMode) {
    entries.push(
      entry(options.isEditMode ? "Exit Edit Mode" : "Enter Edit Mode", options.onToggleEditMode),
    );
  }
  return entries;
}

/** The settings page header's menu: one switch for the advanced settings. */
export function buildSettingsHeaderMenu(
  showAdvancedSettings: boolean,
  onToggleAdvancedSettings: (value: boolean) => void,
): MenuEntry[] {
  return [
    entry(`ShowAdvancedSettings: ${showAdvancedSettings ? "true" : "false"}`, () =>
      onToggleAdvancedSettings(!showAdvancedSettings),
    ),
  ];
}

/** How long after a dismissed menu the page ignores the next click. */
export const MENU_CLICK_SWALLOW_MS = 250;

const swallowedEvents = ["click", "pointerdown", "mousedown"] as const;

/**
 * Swallows the first click, pointer-down or mouse-down that reaches the page
 * within `durationMs`: the click that dismissed a native menu must not also
 * act on the page beneath it. Later events pass.
 */
export function swallowClicksAfterMenu(durationMs: number = MENU_CLICK_SWALLOW_MS): void {
  let removed = false;
  const swallow = (event: Event) => {
    event.stopImmediatePropagation();
    event.preventDefault();
    remove();
  };
  const remove = () => {
    if (removed) return;
    removed = true;
    clearTimeout(timer);
    for (const type of swallowedEvents) window.removeEventListener(type, swallow, true);
  };
  for (const type of swallowedEvents) window.addEventListener(type, swallow, true);
  const timer = setTimeout(remove, durationMs);
}

/** Marks the menu as chosen before any of its actions runs. */
function trackChoice(entries: MenuEntry[], onChosen: () => void): MenuEntry[] {
  return entries.map((e): MenuEntry => {
    if (e.kind === "separator") return e;
    if (e.kind === "submenu") return { ...e, items: trackChoice(e.items, onChosen) };
    const action = e.action;
    return {
      ...e,
      action: () => {
        onChosen();
        action?.();
      },
    };
  });
}

/**
 * Shows a menu at the cursor and waits until it closes. Without a choice
 * (also when the menu could not be shown) the next click is swallowed; a
 * failure is passed on to the caller.
 */
export async function showMenu(entries: MenuEntry[]): Promise<boolean> {
  let chosen = false;
  try {
    chosen = (await popupMenu(trackChoice(entries, () => (chosen = true)))) || chosen;
    return chosen;
  } finally {
    if (!chosen) swallowClicksAfterMenu(MENU_CLICK_SWALLOW_MS);
  }
}

export function showWidgetContextMenu(options: WidgetMenuOptions): Promise<boolean> {
  return showMenu(buildWidgetMenu(options));
}

export function showTabContextMenu(options: TabMenuOptions): Promise<boolean> {
  return showMenu(buildTabMenu(options));
}

export function showSettingsHeaderMenu(
  showAdvancedSettings: boolean,
  onToggleAdvancedSettings: (value: boolean) => void,
): Promise<boolean> {
  return showMenu(buildSettingsHeaderMenu(showAdvancedSettings, onToggleAdvancedSettings));
}
