import { invoke, pluginCmd } from "./bridge";

// A native context menu, described by the page and shown by the host at
// the mouse cursor.
export type MenuEntry =
  | { kind?: "item"; text: string; enabled?: boolean; action?: () => void }
  | { kind: "submenu"; text: string; items: MenuEntry[] }
  | { kind: "separator" };

interface WireEntry {
  kind: "item" | "submenu" | "separator";
  id?: string;
  text?: string;
  enabled?: boolean;
  items?: WireEntry[];
}

function toWire(entries: MenuEntry[], actions: Map<string, () => void>): WireEntry[] {
  return entries.map((e): WireEntry => {
    if (e.kind === "separator") return { kind: "separator" };
    if (e.kind === "submenu")
      return { kind: "submenu", text: e.text, items: toWire(e.items, actions) };
    const id = `m${actions.size}`;
    actions.set(id, e.action ?? (() => undefined));
    return { kind: "item", id, text: e.text, enabled: e.enabled ?? true };
  });
}

/**
 * Shows the menu and waits until it closes. The chosen entry's action runs
 * before this resolves; resolves true when an entry was chosen.
 */
export async function popupMenu(entries: MenuEntry[]): Promise<boolean> {
  const actions = new Map<string, () => void>();
  const items = toWire(entries, actions);
  const rid = await invoke<number>(pluginCmd("menu", "new"), { items });
  const { chosen } = await invoke<{ chosen: string | null }>(pluginCmd("menu", "popup"), { rid });
  const action = chosen === null ? undefined : actions.get(chosen);
  if (!action) return false;
  action();
  return true;
}
