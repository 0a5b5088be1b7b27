// The dialog that creates or edits one widget: its type, title, target,
// icon, click action and the settings of its type. A save hands the whole
// widget record to the owner, which stores it and closes the dialog.
import {
  createContext,
  lazy,
  Suspense,
  useCallback,
  useContext,
  useId,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  type ReactNode,
} from "react";
import { Icon } from "../shared/icons";
import { Dialog } from "../shared/Dialog";
import { SaveCancelFooter } from "../shared/SaveCancelFooter";
import { getTranslator } from "../locales/i18n";
import {
  ITEM_TYPE_NAMES,
  userProfiles,
  type Item,
  type ItemType,
  type Profile,
  type Tab,
} from "../data/profiles";
import { message, open } from "../shell/dialog";
import {
  actionTargetTabs,
  buildItemRecord,
  changeType,
  chooseActionType,
  chooseTargetProfile,
  chooseTargetTab,
  initialEditorState,
  LAST_COLOR_FORMAT_KEY,
  saveProblem,
  TEXT_SIZE_INPUT,
  type ActionType,
  type ItemEditorState,
} from "./itemRecord";
import { PresetIconPicker } from "./PresetIconPicker";
import { SizeChoiceControl } from "./SizeChoice";
import { TargetPathSection } from "./TargetPathSection";
import { chosenPath, ICON_FILTER } from "./targetRules";
import { InfoTip, ToggleRow } from "./ToggleRow";
import { useEditorDrops } from "./useEditorDrops";
import "./editors.css";

const LmxColorPicker = lazy(() => import("../color/LmxColorPicker"));

export interface ItemEditorDialogProps {
  initialItem?: Item;
  initialPos?: { x: number; y: number };
  tabId: string;
  profiles?: readonly Profile[];
  commonTabs?: readonly Tab[];
  onSave: (item: Item) => void;
  onDelete?: (itemId: string) => void;
  onCancel: () => void;
  language?: string | null;
  inverseActionModifier?: string;
  defaultWidgetWidth?: number;
  defaultWidgetHeight?: number;
}

const TYPE_OPTIONS = ITEM_TYPE_NAMES;

const COLOR_FORMATS: readonly (readonly [string, string])[] = [
  ["hex", "HEX (#RRGGBB)"],
  ["hex-no-hash", "HEX without # (RRGGBB)"],
  ["hex-alpha", "HEX with Alpha (#RRGGBBAA)"],
  ["rgb", "RGB (rgb(R, G, B))"],
  ["rgba", "RGBA (rgba(R, G, B, A))"],
  ["unity-color", "Unity Color (new Color(...))"],
  ["shader-float4", "Shader float4 (float4(...))"],
  ["css-hsl", "CSS HSL (hsl(...))"],
];

type Option = readonly [string, string];

function clickActionOptions(type: ItemType): readonly Option[] {
  if (type === "audio") {
    return [
      ["open", "Open (Default App)"],
      ["preview-audio", "Preview Audio"],
      ["copy", "Copy to Clipboard"],
      ["copy-title", "Copy Title to Clipboard"],
      ["open-folder", "Open Folder Location"],
      ["none", "Do Nothing"],
    ];
  }
  if (type === "color") {
    return [
      ["copy", "Copy Color (Preset Format)"],
      ["pick-color", "Pick Color... (Open Picker)"],
      ["copy-title", "Copy Title to Clipboard"],
      ["none", "Do Nothing"],
    ];
  }
  return [
    ["open", "Open"],
    ["copy", "Copy to Clipboard"],
    ["copy-title", "Copy Title to Clipboard"],
    ...(type === "url" ? [] : [["open-folder", "Open Folder Location"] as const]),
    ["none", "Do Nothing"],
  ];
}

const TEXT_ACTIONS: readonly Option[] = [
  ["copy", "Copy to Clipboard"],
  ["copy-title", "Copy Title to Clipboard"],
  ["edit", "Edit Inline"],
  ["notepad", "Open in Text Editor"],
  ["none", "Do Nothing"],
];

const ICON_TYPES: readonly ItemType[] = ["app", "folder", "url", "action", "audio"];
const CLICK_TYPES: readonly ItemType[] = ["app", "folder", "url", "image", "audio", "color"];
const TARGET_TYPES: readonly ItemType[] = ["app", "folder", "image", "audio"];

const MODIFIER_NAMES: Record<string, string> = { Control: "Ctrl", Alt: "Alt" };

function readLastColorFormat(): string | null {
  try {
    return window.localStorage.getItem(LAST_COLOR_FORMAT_KEY);
  } catch {
    return null;
  }
}

function Select({
  value,
  options,
  onChange,
  testId,
}: {
  value: string;
  options: readonly Option[];
  onChange: (value: string) => void;
  testId?: string;
}) {
  return (
    <select
      value={value}
      data-testid={testId}
      aria-labelledby={useContext(SectionLabelContext)}
      onChange={(event) => onChange(event.target.value)}
    >
      {options.map(([v, label]) => (
        <option key={v} value={v}>
          {label}
        </option>
      ))}
    </select>
  );
}

/** The id of the label of the section a control stands in, which names it. */
const SectionLabelContext = createContext<string | undefined>(undefined);

function Section({ label, children }: { label?: ReactNode; children: ReactNode }) {
  const labelId = useId();
  return (
    <div className="form-group">
      {label !== undefined ? <label id={labelId}>{label}</label> : null}
      <SectionLabelContext.Provider value={label !== undefined ? labelId : undefined}>
        {children}
      </SectionLabelContext.Provider>
    </div>
  );
}

export default function ItemEditorDialog({
  initialItem,
  initialPos,
  tabId,
  profiles = [],
  commonTabs = [],
  onSave,
  onDelete,
  onCancel,
  language,
  inverseActionModifier = "Shift",
  defaultWidgetWidth,
  defaultWidgetHeight,
}: ItemEditorDialogProps) {
  const { t } = useMemo(() => getTranslator(language), [language]);
  const [state, setState] = useState<ItemEditorState>(() =>
    initialEditorState({ item: initialItem, profiles, lastColorFormat: readLastColorFormat() }),
  );
  const [pickingColor, setPickingColor] = useState(false);
  const latest = useRef(state);
  useLayoutEffect(() => {
    latest.current = state;
  });
  const update = useCallback(
    (change: (s: ItemEditorState) => ItemEditorState) =>
      setState((s) => {
        const next = change(s);
        latest.current = next;
        return next;
      }),
    [],
  );
  const set = <K extends keyof ItemEditorState>(key: K, value: ItemEditorState[K]) =>
    update((s) => ({ ...s, [key]: value }));
  const drops = useEditorDrops({ latest, update, t });

  const isNew = initialItem === undefined;
  const { type } = state;
  const users = userProfiles(profiles);
  const targetTabs = actionTargetTabs(commonTabs, profiles, state.targetProfileId);

  const save = () => {
    const problem = saveProblem(state);
    if (problem) {
      message(problem).catch((error: unknown) => console.error("Failed to show message:", error));
      return;
    }
    onSave(
      buildItemRecord(state, {
        initialItem,
        initialPos,
        tabId,
        defaultWidgetWidth,
        defaultWidgetHeight,
      }),
    );
  };

  const browseIcon = async () => {
    try {
      const path = chosenPath(await open({ multiple: false, filters: [ICON_FILTER] }));
      if (path !== null) set("customIconPath", path);
    } catch (error) {
      console.error("Failed to open icon dialog:", error);
    }
  };

  const hideDescription = (() => {
    if (inverseActionModifier === "None") {
      const text = t("item_editor.close_after_action_desc_none");
      return text !== "item_editor.close_after_action_desc_none"
        ? text
        : "Automatically hides the LMX window after executing the action.";
    }
    const key = MODIFIER_NAMES[inverseActionModifier] ?? "Shift";
    const text = t("item_editor.close_after_action_desc");
    const template =
      text !== "item_editor.close_after_action_desc"
        ? text
        : "Automatically hides the LMX window after executing the action. (Holding {key} while clicking temporarily inverts this behavior)";
    return template.replace("{key}", key);
  })();
  const inlineEdit = type === "text" && state.textAction === "edit";

  const footer = (
    <SaveCancelFooter
      onCancel={onCancel}
      onSave={save}
      saveTestId="item-save"
      onDelete={!isNew && onDelete ? () => onDelete(initialItem.id) : undefined}
      deleteLabel={
        <>
          <Icon name="Zap" size={16} /> Delete
        </>
      }
      deleteTestId="item-delete"
    />
  );

  return (
    <>
      <Dialog
        onClose={onCancel}
        title={isNew ? "Add New Item" : "Edit Item"}
        className={`item-editor-dialog${drops.dragging ? " dragging" : ""}`}
        footer={footer}
        onDragEnter={drops.onDragEnter}
        onDragOver={drops.onDragOver}
        onDragLeave={drops.onDragLeave}
        onDrop={drops.onDrop}
        dialogOverlay={
          drops.dragging ? (
            <div className="drag-overlay">
              <Icon name="FileText" size={32} />
              Drop file or URL here
            </div>
          ) : null
        }
      >
        <Section label="Item Type">
          <Select
            value={type}
            options={TYPE_OPTIONS}
            testId="item-type"
            onChange={(v) => update((s) => changeType(s, v as ItemType, isNew))}
          />
        </Section>

        <Section label="Title">
          <SizeChoiceControl
            value={state.titleSize}
            onChange={(v) => set("titleSize", v)}
            custom={state.customTitleSize}
            onCustomChange={(v) => set("customTitleSize", v)}
            t={t}
            testId="title-size"
          />
          <textarea
            rows={2}
            value={state.title}
            placeholder="Leave blank for no title (Enter to add new line)"
            aria-label="Title"
            data-testid="item-title"
            onChange={(event) => set("title", event.target.value)}
          />
          {state.iconPosition === "beside" && ICON_TYPES.includes(type) ? (
            <div className="title-wrap-row">
              <span className="title-wrap-caption">Beside Title Wrap:</span>
              <div className="icon-position-toggle">
                {(
                  [
                    ["auto", "Auto"],
                    ["wrap", "Wrap (Multi-line)"],
                    ["nowrap", "Single-line"],
                  ] as const
                ).map(([v, label]) => (
                  <button
                    key={v}
                    type="button"
                    className={`position-toggle-btn${state.titleWrap === v ? " active" : ""}`}
                    onClick={() => set("titleWrap", v)}
                  >
                    {label}
                  </button>
                ))}
              </div>
            </div>
          ) : null}
        </Section>

        {type === "action" ? (
          <>
            <Section label="Action">
              <Select
                value={state.actionType}
                testId="action-type"
                options={[
                  ["switch-profile", "Switch Profile"],
                  ["switch-tab", "Switch Tab"],
                  ["open-settings", "Open Settings"],
                ]}
                onChange={(v) => update((s) => chooseActionType(s, v as ActionType, targetTabs))}
              />
            </Section>
            {state.actionType !== "open-settings" ? (
              <Section label="Target Profile">
                <Select
                  value={state.targetProfileId}
                  testId="action-profile"
                  options={users.map((p) => [p.id, p.name] as const)}
                  onChange={(v) => {
                    const profile = users.find((p) => p.id === v);
                    if (profile) {
                      update((s) => chooseTargetProfile(s, profile, commonTabs, profiles));
                    }
                  }}
                />
              </Section>
            ) : null}
            {state.actionType === "switch-tab" ? (
              <Section label="Target Tab">
                <Select
                  value={state.targetTabId}
                  testId="action-tab"
                  options={targetTabs.map(
                    (tab) =>
                      [tab.id, tab.id === "general" ? `${tab.name} (Common)` : tab.name] as const,
                  )}
                  onChange={(v) => {
                    const tab = targetTabs.find((x) => x.id === v);
                    if (tab) update((s) => chooseTargetTab(s, tab));
                  }}
                />
              </Section>
            ) : null}
          </>
        ) : null}

        {type === "color" ? (
          <>
            <Section label="Clipboard Format">
              <Select
                value={state.colorFormat}
                options={COLOR_FORMATS}
                testId="color-format"
                onChange={(v) => {
                  set("colorFormat", v);
                  try {
                    window.localStorage.setItem(LAST_COLOR_FORMAT_KEY, v);
                  } catch (error) {
                    console.error("Failed to remember the colour format:", error);
                  }
                }}
              />
            </Section>
            <Section label="Color">
              <div className="color-value-row">
                <span className="color-swatch lmx-checkerboard-bg">
                  <span style={{ background: state.colorValue }} />
                </span>
                <span className="color-value-text" data-testid="color-value">
                  {state.colorValue}
                </span>
                <button
                  type="button"
                  className="browse-btn"
                  data-testid="change-color"
                  onClick={() => setPickingColor(true)}
                >
                  <Icon name="Palette" size={14} /> Change Color...
                </button>
              </div>
            </Section>
          </>
        ) : null}

        {TARGET_TYPES.includes(type) ? (
          <TargetPathSection
            type={type}
            targetPath={state.targetPath}
            title={state.title}
            initialItem={initialItem}
            onTargetPath={(v) => set("targetPath", v)}
            onTitle={(v) => set("title", v)}
          />
        ) : null}

        {type === "image" ? (
          <>
            <Section label={t("item_editor.image_fit")}>
              <Select
                value={state.imageFit}
                options={[
                  ["cover", t("item_editor.image_fit_cover")],
                  ["contain", t("item_editor.image_fit_contain")],
                  ["fit-width", t("item_editor.image_fit_width")],
                  ["fit-height", t("item_editor.image_fit_height")],
                ]}
                onChange={(v) => set("imageFit", v as ItemEditorState["imageFit"])}
              />
            </Section>
            <ToggleRow
              label="Grayscale Image"
              tooltip={t("item_editor.grayscale_image_desc")}
              checked={state.grayscaleIcon}
              onChange={(v) => set("grayscaleIcon", v)}
            />
            <ToggleRow
              label="Always Preload Image"
              tooltip={t("item_editor.preload_image_desc")}
              checked={state.preloadImage}
              onChange={(v) => set("preloadImage", v)}
            />
          </>
        ) : null}

        {type === "url" ? (
          <Section label="URL">
            <input
              type="text"
              value={state.targetPath}
              placeholder="https://example.com, or drag & drop here"
              aria-label="URL"
              data-testid="item-url"
              onChange={(event) => set("targetPath", event.target.value)}
            />
          </Section>
        ) : null}

        {ICON_TYPES.includes(type) ? (
          <Section label="Icon">
            <div className="icon-position-toggle">
              {(
                [
                  ["above", "Above Title"],
                  ["beside", "Beside Title"],
                ] as const
              ).map(([v, label]) => (
                <button
                  key={v}
                  type="button"
                  className={`position-toggle-btn${state.iconPosition === v ? " active" : ""}`}
                  onClick={() => set("iconPosition", v)}
                >
                  {label}
                </button>
              ))}
            </div>
            <Select
              value={state.iconType}
              testId="icon-type"
              options={[
                ...(type === "action"
                  ? []
                  : [
                      [
                        "auto",
                        `Auto (${type === "app" ? "Application/File Icon" : "Default Symbol"})`,
                      ] as const,
                    ]),
                ["preset", "Preset Icon (Symbol Palette)"],
                ["custom", "Custom Image (File)"],
                ["none", "None (No Icon)"],
              ]}
              onChange={(v) => set("iconType", v as ItemEditorState["iconType"])}
            />
            {state.iconType !== "none" ? (
              <div className="icon-size-row">
                <span className="icon-size-caption">Icon Size:</span>
                <SizeChoiceControl
                  value={state.iconSize}
                  onChange={(v) => set("iconSize", v)}
                  custom={state.customIconSize}
                  onCustomChange={(v) => set("customIconSize", v)}
                  t={t}
                  testId="icon-size"
                />
              </div>
            ) : null}
            {state.iconType === "auto" ? (
              <ToggleRow
                label="Grayscale Icon"
                tooltip={t("item_editor.grayscale_icon_desc")}
                checked={state.grayscaleIcon}
                onChange={(v) => set("grayscaleIcon", v)}
              />
            ) : null}
            {state.iconType === "preset" ? (
              <PresetIconPicker value={state.iconPreset} onChange={(v) => set("iconPreset", v)} />
            ) : null}
            {state.iconType === "custom" ? (
              <>
                <div className="input-group">
                  <input
                    type="text"
                    value={state.customIconPath}
                    placeholder="/path/to/icon.png"
                    aria-label="Icon"
                    data-testid="custom-icon-path"
                    onChange={(event) => set("customIconPath", event.target.value)}
                  />
                  <button type="button" className="browse-btn" onClick={() => void browseIcon()}>
                    Browse...
                  </button>
                </div>
                <ToggleRow
                  label="Grayscale Icon"
                  tooltip="Displays the custom image in monochrome grayscale (reverts to color on hover)."
                  checked={state.grayscaleIcon}
                  onChange={(v) => set("grayscaleIcon", v)}
                />
              </>
            ) : null}
          </Section>
        ) : null}

        {CLICK_TYPES.includes(type) ? (
          <Section label="Left Click Action (View Mode)">
            <Select
              value={state.clickAction}
              options={clickActionOptions(type)}
              testId="click-action"
              onChange={(v) => set("clickAction", v)}
            />
          </Section>
        ) : null}

        {type === "text" ? (
          <>
            <Section label="Text Content (Notes or Command)">
              <textarea
                rows={3}
                value={state.textContent}
                placeholder="Enter notes, templates, or text to copy..."
                aria-label="Text Content (Notes or Command)"
                data-testid="item-text"
                onChange={(event) => set("textContent", event.target.value)}
              />
            </Section>
            <div className="form-row">
              <Section label="Left Click Action (View Mode)">
                <Select
                  value={state.textAction}
                  options={TEXT_ACTIONS}
                  testId="text-action"
                  onChange={(v) => set("textAction", v as ItemEditorState["textAction"])}
                />
              </Section>
              <Section label="Size (px)">
                <input
                  type="number"
                  min={TEXT_SIZE_INPUT.min}
                  max={TEXT_SIZE_INPUT.max}
                  value={state.fontSize}
                  aria-label="Size (px)"
                  data-testid="text-size"
                  onChange={(event) => set("fontSize", event.target.value)}
                />
              </Section>
            </div>
          </>
        ) : null}

        {type !== "action" ? (
          <div
            className={`hide-after-action${inlineEdit ? " inactive" : ""}`}
            aria-disabled={inlineEdit}
          >
            <ToggleRow
              label={
                <>
                  Hide LMX Window after Action <InfoTip text={hideDescription} />
                </>
              }
              checked={inlineEdit ? false : state.closeAfterAction}
              disabled={inlineEdit}
              testId="close-after-action"
              onChange={(v) => set("closeAfterAction", v)}
            />
          </div>
        ) : null}
      </Dialog>
      {pickingColor ? (
        <Suspense fallback={null}>
          <LmxColorPicker
            initialColor={state.colorValue}
            onConfirm={(color) => {
              set("colorValue", color);
              setPickingColor(false);
            }}
            onCancel={() => setPickingColor(false)}
          />
        </Suspense>
      ) : null}
    </>
  );
}
