// The tab editor's form as plain data: its starting values, the reading of
// the grid fields, and the tab record a save writes.
import type { StoredGridConfig, Tab } from "../data/profiles";

/**
 * What a save hands over: the tab's fields, those the form leaves empty set
 * to `undefined`.
 */
export type TabRecord = Partial<Tab>;

export interface TabEditorState {
  name: string;
  iconType: "preset" | "custom";
  iconPreset: string;
  customIconPath: string;
  grayscaleIcon: boolean;
  noHeader: boolean;
  associatedProcess: string;
  /** The grid fields as typed. */
  cols: string;
  slotSize: string;
  gap: string;
  paddingX: string;
  paddingY: string;
  defaultWidgetWidth: string;
  defaultWidgetHeight: string;
}

const text = (value: unknown): string =>
  typeof value === "number" && Number.isFinite(value) ? String(value) : "";

export function initialTabState(tab?: Tab): TabEditorState {
  const grid: StoredGridConfig = tab?.gridConfig ?? {};
  return {
    name: tab?.name ?? "",
    iconType: tab?.iconType ?? "preset",
    iconPreset: tab?.icon ?? "LayoutGrid",
    customIconPath: tab?.customIconPath ?? "",
    grayscaleIcon: tab?.grayscaleIcon ?? false,
    noHeader: tab?.noHeader ?? false,
    associatedProcess: tab?.associatedProcess ?? "",
    cols: text(grid.cols),
    slotSize: text(grid.slotSize),
    gap: text(grid.gap),
    paddingX: text(grid.paddingX ?? grid.padding),
    paddingY: text(grid.paddingY ?? grid.padding),
    defaultWidgetWidth: text(grid.defaultWidgetWidth),
    defaultWidgetHeight: text(grid.defaultWidgetHeight),
  };
}

/**
 * A grid field: the whole number it begins with ("12px" is 12, "3.7" is 3),
 * raised to `min`; none for an empty field or one that starts with no number.
 */
export function parseGridField(value: string, min: number): number | undefined {
  const trimmed = value.trim();
  if (trimmed === "") return undefined;
  const n = Number.parseInt(trimmed, 10);
  if (Number.isNaN(n)) return undefined;
  return Math.max(min, n);
}

/** The grid fields and the least value each accepts. */
export const GRID_FIELDS = [
  ["cols", 1],
  ["slotSize", 1],
  ["gap", 0],
  ["paddingX", 0],
  ["paddingY", 0],
  ["defaultWidgetWidth", 1],
  ["defaultWidgetHeight", 1],
] as const satisfies readonly (readonly [keyof StoredGridConfig & keyof TabEditorState, number])[];

/** Why the form cannot be saved, or null. */
export function tabSaveProblem(state: TabEditorState): string | null {
  return state.name.trim() === "" ? "Tab name is required." : null;
}

/**
 * The tab record the form stands for. Every field the editor owns is
 * present, set to `undefined` when the form leaves it empty, so that saving
 * over a stored tab clears it (a header shown again, no process, a preset
 * icon). The older single `padding` is never written.
 */
export function buildTabRecord(
  state: TabEditorState,
  editing: Tab | undefined,
  now: number = Date.now(),
): TabRecord {
  const gridConfig: StoredGridConfig = {};
  for (const [field, min] of GRID_FIELDS) {
    const value = parseGridField(state[field], min);
    if (value !== undefined) gridConfig[field] = value;
  }
  const custom = state.iconType === "custom";
  const process = state.associatedProcess.trim();
  return {
    id: editing?.id ?? `tab_${now}`,
    name: state.name.trim(),
    icon: state.iconPreset,
    iconType: state.iconType,
    customIconPath: custom ? state.customIconPath : undefined,
    grayscaleIcon: custom ? state.grayscaleIcon : undefined,
    noHeader: state.noHeader ? true : undefined,
    associatedProcess: process === "" ? undefined : process,
    gridConfig,
  };
}
