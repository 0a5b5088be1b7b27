// Turns a list of dropped or pasted file and folder paths into one widget
// for each chosen path, laid out from a start cell.
import { useEffect, useMemo, useRef, useState } from "react";
import type { GridCell } from "../board/grid";
import type { Item } from "../data/profiles";
import { getTranslator } from "../locales/i18n";
import { invoke } from "../shell/bridge";
import { classNames } from "../shared/classNames";
import { Dialog } from "../shared/Dialog";
import { Icon } from "../shared/icons";
import {
  buildBatchItems,
  classifyPath,
  effectiveType,
  extensionlessPosixPaths,
  sortEntries,
  type BatchItemType,
  type BatchSort,
} from "./classifyPath";
import { AUDIO_CLICK_ACTIONS, CLICK_ACTIONS, Field, Options, wholeAtLeast } from "./fields";
import { visibleRows } from "./visibleRows";
import "./importDialogs.css";

export interface BatchImportDialogProps {
  paths: readonly string[];
  initialGridPos?: GridCell;
  tabCols: number;
  tabId: string;
  onSave: (items: Item[]) => void;
  onCancel: () => void;
  language?: string | null;
  defaultWidgetWidth?: number;
  defaultWidgetHeight?: number;
}

/** So many paths or more bring a notice. */
const MANY_PATHS = 20;
/** The pause before the widgets are built, so the adding state shows. */
const ADD_DELAY_MS = 50;
/**
 * The file list draws only the rows in view: each row is ROW_HEIGHT pixels
 * tall with ROW_GAP between rows, in a list at most LIST_HEIGHT tall (as its
 * style sets them).
 */
const ROW_HEIGHT = 24;
const ROW_GAP = 2;
const ROW_PITCH = ROW_HEIGHT + ROW_GAP;
const LIST_HEIGHT = 130;

const SORTS: readonly [BatchSort, string][] = [
  ["name-asc", "Name (A to Z)"],
  ["name-desc", "Name (Z to A)"],
  ["ext-asc", "Type / Extension"],
  ["original", "Drop Order (Original)"],
];

const ITEM_TYPES: readonly [BatchItemType | "auto", string][] = [
  ["auto", "Auto Detect"],
  ["app", "Application/File"],
  ["folder", "Folder"],
  ["image", "Image"],
  ["audio", "Audio"],
];

const TYPE_LABELS: Record<BatchItemType, string> = {
  app: "Application",
  folder: "Folder",
  image: "Image",
  audio: "Audio",
};

const TYPE_ICONS: Record<BatchItemType, string> = {
  image: "Image",
  folder: "FolderOpen",
  audio: "Music",
  app: "MonitorPlay",
};

const plural = (n: number) => (n > 1 ? "s" : "");

export default function BatchImportDialog({
  paths,
  initialGridPos,
  tabCols,
  tabId,
  onSave,
  onCancel,
  language,
  defaultWidgetWidth,
  defaultWidgetHeight,
}: BatchImportDialogProps) {
  const { t } = useMemo(() => getTranslator(language), [language]);
  // Paths without an extension that turned out not to be folders.
  const [plainFiles, setPlainFiles] = useState<ReadonlySet<string>>(new Set());
  const classified = useMemo(
    () =>
      paths.map((p) => {
        const entry = classifyPath(p);
        return plainFiles.has(entry.fullPath) ? { ...entry, inferredType: "app" as const } : entry;
      }),
    [paths, plainFiles],
  );
  const [selection, setSelection] = useState<ReadonlySet<string>>(
    () => new Set(paths.map((p) => classifyPath(p).fullPath)),
  );
  const [sort, setSort] = useState<BatchSort>("name-asc");
  const [itemType, setItemType] = useState<BatchItemType | "auto">("auto");
  const [width, setWidth] = useState(defaultWidgetWidth || 1);
  const [height, setHeight] = useState(defaultWidgetHeight || 1);
  const [startX, setStartX] = useState(initialGridPos?.x ?? 0);
  const [startY, setStartY] = useState(initialGridPos?.y ?? 0);
  const [perRow, setPerRow] = useState(
    Math.max(1, Math.floor(tabCols / (defaultWidgetWidth || 1))),
  );
  const [iconPosition, setIconPosition] = useState<"above" | "beside">("above");
  const [iconType, setIconType] = useState<"auto" | "none">("auto");
  const [actions, setActions] = useState<Record<BatchItemType, string>>({
    app: "open",
    folder: "open",
    image: "open",
    audio: "open",
  });
  const [adding, setAdding] = useState(false);
  const addingRef = useRef(false);

  // Ask the host which extension-less paths are folders.
  useEffect(() => {
    let live = true;
    const unknown = extensionlessPosixPaths(paths.map(classifyPath));
    Promise.all(
      unknown.map((p) =>
        invoke<boolean>("is_directory", { path: p }).then(
          (isFolder) => (isFolder ? null : p),
          () => null,
        ),
      ),
    ).then((results) => {
      const files = results.filter((p): p is string => p !== null);
      if (live && files.length > 0) setPlainFiles(new Set(files));
    });
    return () => {
      live = false;
    };
  }, [paths]);

  const entries = useMemo(() => sortEntries(classified, sort), [classified, sort]);
  const [scrollTop, setScrollTop] = useState(0);
  const shown = visibleRows(entries.length, ROW_PITCH, scrollTop, LIST_HEIGHT);
  const selected = entries.filter((e) => selection.has(e.fullPath));
  const count = selected.length;
  const allSelected = selection.size === entries.length;

  const toggle = (path: string) =>
    setSelection((current) => {
      const next = new Set(current);
      if (!next.delete(path)) next.add(path);
      return next;
    });

  const add = () => {
    if (count === 0 || addingRef.current) return;
    addingRef.current = true;
    setAdding(true);
    const chosen = selected;
    setTimeout(() => {
      onSave(
        buildBatchItems(chosen, {
          tabId,
          itemType,
          width,
          height,
          startX,
          startY,
          perRow,
          iconPosition,
          iconType,
          actions,
        }),
      );
    }, ADD_DELAY_MS);
  };

  const cancel = () => {
    if (!addingRef.current) onCancel();
  };

  const actionSelect = (type: BatchItemType) => (
    <select
      aria-label={TYPE_LABELS[type]}
      value={actions[type]}
      onChange={(e) => setActions({ ...actions, [type]: e.target.value })}
    >
      <Options options={type === "audio" ? AUDIO_CLICK_ACTIONS : CLICK_ACTIONS} />
    </select>
  );

  return (
    <Dialog
      onClose={cancel}
      title={`Batch Import Widgets (${paths.length} Files Dropped)`}
      maxWidth="560px"
      footer={
        <>
          <span className="batch-footer-count">
            {count} of {paths.length} items selected
          </span>
          <div className="footer-right" style={{ gap: 8 }}>
            <button type="button" className="cancel-btn" disabled={adding} onClick={cancel}>
              Cancel
            </button>
            <button
              type="button"
              className="save-btn import-add-btn batch-add-btn"
              disabled={count === 0 || adding}
              onClick={add}
            >
              {adding ? (
                <>
                  <Icon name="RefreshCw" size={14} className="spin-icon" />
                  Adding {count} Widget{plural(count)}...
                </>
              ) : (
                <>
                  <Icon name="Plus" size={15} />
                  Add {count} Widget{plural(count)}
                </>
              )}
            </button>
          </div>
        </>
      }
    >
      <div className="batch-import-container">
        {paths.length >= MANY_PATHS ? (
          <div className="batch-warning-banner">
            <Icon name="Info" size={15} style={{ flexShrink: 0 }} />
            Large number of files ({paths.length} items). Processing will be quick, and image
            preloading is disabled by default.
          </div>
        ) : null}
        <div className="form-group" style={{ marginBottom: 10 }}>
          <div className="batch-file-header">
            <div className="batch-file-header-left">
              <span style={{ fontWeight: 600 }}>
                Files ({count}/{entries.length})
              </span>
              <button
                type="button"
                className="batch-select-all-btn"
                onClick={() =>
                  setSelection(allSelected ? new Set() : new Set(entries.map((e) => e.fullPath)))
                }
              >
                {allSelected ? "Deselect All" : "Select All"}
              </button>
            </div>
            <div className="batch-sort-container">
              <span>Sort:</span>
              <select
                className="batch-sort-select"
                aria-label="Sort"
                value={sort}
                onChange={(e) => setSort(e.target.value as BatchSort)}
              >
                <Options options={SORTS} />
              </select>
            </div>
          </div>
          <div
            className="batch-file-list"
            data-testid="batch-file-list"
            onScroll={(e) => setScrollTop(e.currentTarget.scrollTop)}
          >
            <div
              className="batch-file-rows"
              style={{ height: entries.length * ROW_PITCH - ROW_GAP }}
            >
              {entries.slice(shown.start, shown.end).map((entry, k) => {
                const type = effectiveType(entry, itemType);
                const isSelected = selection.has(entry.fullPath);
                return (
                  <div
                    key={entry.fullPath}
                    className={classNames("batch-file-item", isSelected && "selected")}
                    style={{ top: (shown.start + k) * ROW_PITCH }}
                    data-testid="batch-file"
                    onClick={() => toggle(entry.fullPath)}
                  >
                    <input type="checkbox" checked={isSelected} readOnly tabIndex={-1} />
                    <Icon name={TYPE_ICONS[type]} size={14} className="batch-file-icon" />
                    <span className="batch-file-name" title={entry.fullPath}>
                      {entry.fileName}
                    </span>
                    <span className="batch-file-type-badge">{type}</span>
                  </div>
                );
              })}
            </div>
          </div>
        </div>
        <Field label="Item Type">
          <select
            value={itemType}
            onChange={(e) => setItemType(e.target.value as BatchItemType | "auto")}
          >
            <Options options={ITEM_TYPES} />
          </select>
        </Field>
        <Field label="Widget Size (Width × Height)">
          <div className="import-number-row">
            <input
              type="number"
              min={1}
              className="batch-size-input"
              aria-label="Width"
              value={width}
              onChange={(e) => {
                const w = wholeAtLeast(e.target.value, 1);
                setWidth(w);
                setPerRow(Math.max(1, Math.floor(tabCols / w)));
              }}
            />
            <span>×</span>
            <input
              type="number"
              min={1}
              className="batch-size-input"
              aria-label="Height"
              value={height}
              onChange={(e) => setHeight(wholeAtLeast(e.target.value, 1))}
            />
            <span className="import-unit">slots</span>
          </div>
        </Field>
        <div className="batch-grid-row">
          <Field
            label={
              <span className="batch-label-with-tip">
                Start Position (X, Y)
                <span className="tooltip-container">
                  <Icon name="Info" size={14} className="tooltip-icon" />
                  <span className="tooltip-text">{t("batch_import.start_pos_tooltip")}</span>
                </span>
              </span>
            }
          >
            <div className="import-number-row">
              <input
                type="number"
                min={0}
                aria-label="Start column"
                value={startX}
                onChange={(e) => setStartX(wholeAtLeast(e.target.value, 0))}
              />
              <span>,</span>
              <input
                type="number"
                min={0}
                aria-label="Start row"
                value={startY}
                onChange={(e) => setStartY(wholeAtLeast(e.target.value, 0))}
              />
            </div>
          </Field>
          <Field label="Items Per Row">
            <input
              type="number"
              min={1}
              max={20}
              className="batch-per-row-input"
              aria-label="Items per row"
              value={perRow}
              onChange={(e) => setPerRow(wholeAtLeast(e.target.value, 1))}
            />
          </Field>
        </div>
        <div className="batch-section">
          <Field label="Icon">
            <div className="batch-icon-row">
              <div className="icon-position-toggle">
                {(
                  [
                    ["above", "Above Title"],
                    ["beside", "Beside Title"],
                  ] as const
                ).map(([value, label]) => (
                  <button
                    key={value}
                    type="button"
                    className={classNames(
                      "position-toggle-btn",
                      iconPosition === value && "active",
                    )}
                    onClick={() => setIconPosition(value)}
                  >
                    {label}
                  </button>
                ))}
              </div>
              <select
                aria-label="Icon"
                value={iconType}
                onChange={(e) => setIconType(e.target.value as "auto" | "none")}
              >
                <option value="auto">Auto (Default Symbol / App Icon)</option>
                <option value="none">None (No Icon)</option>
              </select>
            </div>
          </Field>
        </div>
        <div className="batch-section">
          <Field label="Left Click Action (View Mode)">
            {itemType === "auto" ? (
              <div className="batch-action-grid">
                {(["app", "folder", "image", "audio"] as const).map((type) => (
                  <label key={type} className="batch-action-cell">
                    <span>{TYPE_LABELS[type]}</span>
                    {actionSelect(type)}
                  </label>
                ))}
              </div>
            ) : (
              actionSelect(itemType)
            )}
          </Field>
        </div>
      </div>
    </Dialog>
  );
}
