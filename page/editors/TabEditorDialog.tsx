// The dialog that creates or edits a tab: name, icon, hidden header, the
// program whose coming to the front opens the tab, and the grid settings.
// A save hands the tab record to the owner, which stores it and closes.
import { useMemo, useState } from "react";
import { Dialog } from "../shared/Dialog";
import { SaveCancelFooter } from "../shared/SaveCancelFooter";
import { getTranslator } from "../locales/i18n";
import { GENERAL_TAB_ID, type Tab } from "../data/profiles";
import { convertFileSrc } from "../shell/asset";
import { message, open } from "../shell/dialog";
import { PresetIconPicker } from "./PresetIconPicker";
import {
  buildTabRecord,
  initialTabState,
  tabSaveProblem,
  type TabEditorState,
  type TabRecord,
} from "./tabRecord";
import { ALL_FILES_FILTER, chosenPath, ICON_FILTER, programFileName } from "./targetRules";
import { ToggleRow } from "./ToggleRow";
import { runningAppLabel, useRunningApps } from "./useRunningApps";
import "./editors.css";

export interface TabEditorDialogProps {
  initialTab?: Tab;
  onSave: (record: TabRecord) => void;
  onDelete?: (tabId: string) => void;
  onCancel: () => void;
  language?: string | null;
}

type GridField = keyof Pick<
  TabEditorState,
  | "cols"
  | "slotSize"
  | "gap"
  | "paddingX"
  | "paddingY"
  | "defaultWidgetWidth"
  | "defaultWidgetHeight"
>;

const GRID_INPUTS: readonly (readonly [GridField, string, number, string] | null)[] = [
  ["cols", "Minimum Columns", 1, "Default: 6"],
  ["slotSize", "Slot Size", 1, "Default: 96"],
  ["gap", "Gap", 0, "Default: 16"],
  null,
  ["paddingX", "Left/Right Pad(px)", 0, "Default: 8"],
  ["paddingY", "Top/Bottom Pad(px)", 0, "Default: 16"],
];

export default function TabEditorDialog({
  initialTab,
  onSave,
  onDelete,
  onCancel,
  language,
}: TabEditorDialogProps) {
  const { t } = useMemo(() => getTranslator(language), [language]);
  const [state, setState] = useState(() => initialTabState(initialTab));
  const isGeneral = initialTab?.id === GENERAL_TAB_ID;
  // The common tab has no process to pick.
  const running = useRunningApps(!isGeneral);
  const set = <K extends keyof TabEditorState>(key: K, value: TabEditorState[K]) =>
    setState((s) => ({ ...s, [key]: value }));

  const applyProcess = (name: string) => {
    set("associatedProcess", name);
    running.showApplied(name);
  };

  const browseProcess = async () => {
    try {
      const path = chosenPath(
        await open({
          multiple: false,
          filters: [{ name: "Executable", extensions: ["exe"] }, ALL_FILES_FILTER],
        }),
      );
      if (path !== null) applyProcess(programFileName(path));
    } catch (error) {
      console.error("Failed to open process dialog:", error);
    }
  };

  const browseIcon = async () => {
    try {
      const path = chosenPath(await open({ multiple: false, filters: [ICON_FILTER] }));
      if (path !== null) set("customIconPath", path);
    } catch (error) {
      console.error("Failed to open icon dialog:", error);
    }
  };

  const save = () => {
    const problem = tabSaveProblem(state);
    if (problem) {
      message(problem).catch((error: unknown) => console.error("Failed to show message:", error));
      return;
    }
    onSave(buildTabRecord(state, initialTab));
  };

  const gridInput = (field: GridField, min: number, placeholder: string, label: string) => (
    <input
      aria-label={label}
      type="number"
      step={1}
      min={min}
      placeholder={placeholder}
      value={state[field]}
      data-testid={`grid-${field}`}
      onChange={(event) => set(field, event.target.value)}
    />
  );

  const footer = (
    <SaveCancelFooter
      onCancel={onCancel}
      onSave={save}
      saveTestId="tab-save"
      onDelete={initialTab && !isGeneral && onDelete ? () => onDelete(initialTab.id) : undefined}
      deleteLabel="Delete Tab"
      deleteTestId="tab-delete"
    />
  );

  return (
    <Dialog
      onClose={onCancel}
      title={initialTab ? "Edit Tab" : "Add New Tab"}
      icon={state.iconType === "preset" ? state.iconPreset : undefined}
      className="tab-dialog"
      footer={footer}
    >
      <div className="form-group">
        <label htmlFor="tab-name">Tab Name</label>
        <input
          id="tab-name"
          type="text"
          value={state.name}
          placeholder="e.g. Work, Games, Design..."
          data-testid="tab-name"
          onChange={(event) => set("name", event.target.value)}
        />
      </div>

      <div className="form-group tab-editor-section">
        <label>Icon</label>
        <select
          aria-label="Icon"
          value={state.iconType}
          data-testid="tab-icon-type"
          onChange={(event) => set("iconType", event.target.value as TabEditorState["iconType"])}
        >
          <option value="preset">Preset Icon (Symbol Palette)</option>
          <option value="custom">Custom Image (File)</option>
        </select>
        {state.iconType === "preset" ? (
          <PresetIconPicker value={state.iconPreset} onChange={(v) => set("iconPreset", v)} />
        ) : (
          <>
            <div className="input-group">
              <input
                type="text"
                value={state.customIconPath}
                placeholder="/path/to/icon.png (.png, .ico, .svg, .jpg, .webp)"
                aria-label="Custom Image (File)"
                data-testid="tab-custom-icon"
                onChange={(event) => set("customIconPath", event.target.value)}
              />
              <button type="button" className="browse-btn" onClick={() => void browseIcon()}>
                Browse...
              </button>
            </div>
            {state.customIconPath !== "" ? (
              <div className="custom-icon-preview">
                Preview:
                <img src={convertFileSrc(state.customIconPath)} alt="Custom Tab Icon Preview" />
              </div>
            ) : null}
            <ToggleRow
              label="Grayscale Icon"
              tooltip={t("item_editor.grayscale_icon_desc")}
              checked={state.grayscaleIcon}
              onChange={(v) => set("grayscaleIcon", v)}
            />
          </>
        )}
      </div>

      {!isGeneral ? (
        <div className="tab-editor-section">
          <ToggleRow
            label="No Header (Hide in View Mode)"
            tooltip={t("tab_editor.no_header_desc")}
            checked={state.noHeader}
            testId="tab-no-header"
            onChange={(v) => set("noHeader", v)}
          />
        </div>
      ) : null}

      {!isGeneral ? (
        <div className="form-group" data-testid="tab-process-section">
          <label>{t("tab_editor.associated_process")}</label>
          <select
            value=""
            aria-label="Select from running apps"
            data-testid="tab-process-picker"
            onChange={(event) => {
              if (event.target.value !== "") applyProcess(event.target.value);
            }}
          >
            <option value="">{running.status ?? "-- Select from running apps --"}</option>
            {running.apps.map((app, index) => (
              <option key={`${index}:${app.process_name}:${app.title}`} value={app.process_name}>
                {runningAppLabel(app)}
              </option>
            ))}
          </select>
          <div className="input-group">
            <input
              type="text"
              value={state.associatedProcess}
              placeholder="e.g. chrome.exe, Code.exe"
              className={running.applied ? "highlight-applied" : undefined}
              aria-label={t("tab_editor.associated_process")}
              data-testid="tab-process"
              onChange={(event) => set("associatedProcess", event.target.value)}
            />
            <button type="button" className="browse-btn" onClick={() => void browseProcess()}>
              Browse...
            </button>
          </div>
          <div className="help-text">{t("tab_editor.associated_process_help")}</div>
        </div>
      ) : null}

      <details className="grid-settings">
        <summary>Advanced Grid Settings (Optional)</summary>
        <div className="grid-settings-fields">
          {GRID_INPUTS.map((entry, index) =>
            entry ? (
              <div className="form-group" key={entry[0]}>
                <label>{entry[1]}</label>
                {gridInput(entry[0], entry[2], entry[3], entry[1])}
              </div>
            ) : (
              <div key={`empty-${index}`} />
            ),
          )}
          <div className="form-group grid-settings-wide">
            <label>Default Widget Size (Width × Height)</label>
            <div className="widget-size-inputs">
              {gridInput("defaultWidgetWidth", 1, "1", "Default Widget Width")}
              <span>×</span>
              {gridInput("defaultWidgetHeight", 1, "1", "Default Widget Height")}
              <span>slots</span>
            </div>
            <div className="help-text">
              Base widget size when adding or importing widgets in this tab (Default: 1×1).
            </div>
          </div>
        </div>
        <div className="help-text">
          Leave empty to use global defaults. (Note: Extremely small Slot Size may cause high CPU
          usage in Edit mode.)
        </div>
      </details>
    </Dialog>
  );
}
