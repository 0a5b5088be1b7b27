// The narrow column on the left: the tabs of the shown profile, and in Edit
// Mode tab editing, adding and reordering by dragging, the settings entry and
// the Edit Mode switch.
import {
  useEffect,
  useId,
  useRef,
  useState,
  type KeyboardEvent as ReactKeyboardEvent,
  type MouseEvent as ReactMouseEvent,
  type PointerEvent as ReactPointerEvent,
} from "react";
import { Icon } from "../shared/icons";
import { convertFileSrc } from "../shell/asset";
import { SidebarHeader } from "../window/SidebarHeader";
import { showTabContextMenu } from "./contextMenus";
import { GENERAL_TAB_ID, SETTINGS_TAB_ID, type Profile, type Tab } from "../data/profiles";
import { dropTargetAt, moveTab, startsTabDrag, type DropTarget } from "./tabDrag";
import { classNames } from "../shared/classNames";
import { activateOnKey, moveFocusInList } from "../shared/keyboard";

export interface SidebarProps {
  tabs: Tab[];
  profiles: Profile[];
  activeProfileId: string;
  activeTabId: string;
  setActiveTabId: (tabId: string) => void;
  isEditMode: boolean;
  setIsEditMode: (on: boolean) => void;
  onAddTab: () => void;
  onEditTab: (tab: Tab) => void;
  onDuplicateTabToProfile: (tab: Tab, profileId: string) => void;
  onReorderTabs: (tabs: Tab[]) => void;
  /** For the header with the app icon, which shows and toggles it. */
  isAlwaysOnTop: boolean;
  onToggleAlwaysOnTop: () => void;
}

interface PressRecord {
  tabId: string;
  startY: number;
  dragging: boolean;
}

function TabIcon({ tab }: { tab: Tab }) {
  if (tab.iconType === "custom" && tab.customIconPath) {
    return (
      <img
        src={convertFileSrc(tab.customIconPath)}
        alt=""
        width={20}
        height={20}
        style={{ objectFit: "contain" }}
        draggable={false}
        className={classNames("tab-custom-icon", tab.grayscaleIcon && "tab-grayscale-icon")}
      />
    );
  }
  return <Icon name={tab.icon || "LayoutGrid"} size={20} />;
}

export function Sidebar({
  tabs,
  profiles,
  activeProfileId,
  activeTabId,
  setActiveTabId,
  isEditMode,
  setIsEditMode,
  onAddTab,
  onEditTab,
  onDuplicateTabToProfile,
  onReorderTabs,
  isAlwaysOnTop,
  onToggleAlwaysOnTop,
}: SidebarProps) {
  const [draggingId, setDraggingId] = useState<string | null>(null);
  const [dropTarget, setDropTarget] = useState<DropTarget | null>(null);
  const press = useRef<PressRecord | null>(null);
  const tabListRef = useRef<HTMLUListElement>(null);
  const idPrefix = useId();
  const editButtonId = (index: number) => `${idPrefix}edit-tab-${index}`;
  const stopListening = useRef<(() => void) | null>(null);

  useEffect(() => () => stopListening.current?.(), []);

  const toggleEditMode = () => {
    if (isEditMode && activeTabId === SETTINGS_TAB_ID) {
      setActiveTabId(tabs[0]?.id ?? GENERAL_TAB_ID);
    }
    setIsEditMode(!isEditMode);
  };

  const openTabMenu = (tab: Tab | null) => {
    showTabContextMenu({
      tab,
      profiles,
      activeProfileId,
      onEditTab,
      onDuplicateTabToProfile,
      onAddTab,
      onOpenSettings: () => {
        setIsEditMode(true);
        setActiveTabId(SETTINGS_TAB_ID);
      },
      isEditMode,
      onToggleEditMode: toggleEditMode,
    }).catch((error: unknown) => console.error("Failed to show tab menu:", error));
  };

  const onTabPointerDown = (event: ReactPointerEvent, tab: Tab) => {
    if (!isEditMode || tab.id === GENERAL_TAB_ID || event.button !== 0) return;
    stopListening.current?.();
    press.current = { tabId: tab.id, startY: event.clientY, dragging: false };
    let target: DropTarget | null = null;
    const order = tabs;

    const onMove = (e: PointerEvent) => {
      const record = press.current;
      if (!record) return;
      if (!record.dragging) {
        if (!startsTabDrag(record.startY, e.clientY)) return;
        record.dragging = true;
        setDraggingId(record.tabId);
      }
      const under =
        typeof document.elementFromPoint === "function"
          ? document.elementFromPoint(e.clientX, e.clientY)
          : null;
      target = dropTargetAt(under, record.tabId, e.clientY);
      setDropTarget(target);
    };
    const onEnd = () => {
      const record = press.current;
      if (record?.dragging && target) onReorderTabs(moveTab(order, record.tabId, target));
      stop();
    };
    const stop = () => {
      window.removeEventListener("pointermove", onMove);
      window.removeEventListener("pointerup", onEnd);
      window.removeEventListener("pointercancel", onEnd);
      press.current = null;
      stopListening.current = null;
      setDraggingId(null);
      setDropTarget(null);
    };
    window.addEventListener("pointermove", onMove);
    window.addEventListener("pointerup", onEnd);
    window.addEventListener("pointercancel", onEnd);
    stopListening.current = stop;
  };

  const onTabContextMenu = (event: ReactMouseEvent, tab: Tab) => {
    event.preventDefault();
    event.stopPropagation();
    openTabMenu(tab);
  };

  return (
    <nav
      className="sidebar"
      data-testid="sidebar"
      // A tab's children are not in the accessible tree, so its Edit Tab
      // button is placed beside the tabs there.
      aria-owns={isEditMode ? tabs.map((_, index) => editButtonId(index)).join(" ") : undefined}
      onContextMenu={(event) => {
        event.preventDefault();
        openTabMenu(null);
      }}
    >
      <SidebarHeader isAlwaysOnTop={isAlwaysOnTop} onToggleAlwaysOnTop={onToggleAlwaysOnTop} />
      <ul className="tab-list" role="tablist" aria-orientation="vertical" ref={tabListRef}>
        {tabs.map((tab, index) => (
          <SidebarTab
            key={tab.id}
            tab={tab}
            isActive={tab.id === activeTabId}
            // One tab is a Tab stop: the open one, else the first.
            isTabStop={
              tab.id === activeTabId || (index === 0 && !tabs.some((t) => t.id === activeTabId))
            }
            className={classNames(
              "tab-item",
              tab.id === activeTabId && "active",
              tab.id === draggingId && "is-dragging",
              dropTarget?.tabId === tab.id && `drop-target-${dropTarget.position}`,
            )}
            isEditMode={isEditMode}
            editButtonId={editButtonId(index)}
            onSelect={() => setActiveTabId(tab.id)}
            onKeyDown={(event) => {
              if (!moveFocusInList(event, tabListRef.current, "[role='tab']")) {
                activateOnKey(event, () => setActiveTabId(tab.id));
              }
            }}
            onEdit={() => onEditTab(tab)}
            onPointerDown={(event) => onTabPointerDown(event, tab)}
            onContextMenu={(event) => onTabContextMenu(event, tab)}
          />
        ))}
        {isEditMode ? (
          <li
            className="tab-item add-tab-item"
            title="Add Tab"
            data-testid="add-tab"
            role="button"
            tabIndex={0}
            aria-label="Add Tab"
            onClick={onAddTab}
            onKeyDown={(event) => activateOnKey(event, onAddTab)}
          >
            <Icon name="Plus" size={20} />
            <span className="label">Add</span>
          </li>
        ) : null}
      </ul>
      <div className="sidebar-footer">
        {isEditMode ? (
          <div
            className={classNames(
              "tab-item settings-tab-item",
              activeTabId === SETTINGS_TAB_ID && "active",
            )}
            title="Settings"
            data-testid="settings-tab"
            role="button"
            tabIndex={0}
            aria-label="Settings"
            aria-current={activeTabId === SETTINGS_TAB_ID ? "page" : undefined}
            onClick={() => setActiveTabId(SETTINGS_TAB_ID)}
            onKeyDown={(event) => activateOnKey(event, () => setActiveTabId(SETTINGS_TAB_ID))}
          >
            <Icon name="Settings" size={20} />
            <span className="label">Settings</span>
          </div>
        ) : null}
        <button
          type="button"
          className={classNames("settings-btn", isEditMode && "active")}
          title={isEditMode ? "Exit Edit Mode" : "Enter Edit Mode"}
          data-testid="edit-mode-toggle"
          onClick={toggleEditMode}
        >
          <Icon name={isEditMode ? "Check" : "PencilLine"} size={18} />
        </button>
      </div>
    </nav>
  );
}

interface SidebarTabProps {
  tab: Tab;
  className: string;
  isActive: boolean;
  isTabStop: boolean;
  isEditMode: boolean;
  editButtonId: string;
  onSelect: () => void;
  onKeyDown: (event: ReactKeyboardEvent) => void;
  onEdit: () => void;
  onPointerDown: (event: ReactPointerEvent) => void;
  onContextMenu: (event: ReactMouseEvent) => void;
}

function SidebarTab({
  tab,
  className,
  isActive,
  isTabStop,
  isEditMode,
  editButtonId,
  onSelect,
  onKeyDown,
  onEdit,
  onPointerDown,
  onContextMenu,
}: SidebarTabProps) {
  return (
    <>
      <li
        className={className}
        data-tab-id={tab.id}
        data-testid="sidebar-tab"
        title={tab.name}
        role="tab"
        aria-selected={isActive}
        aria-label={tab.name}
        tabIndex={isTabStop ? 0 : -1}
        onClick={onSelect}
        onKeyDown={onKeyDown}
        onPointerDown={onPointerDown}
        onContextMenu={onContextMenu}
      >
        <TabIcon tab={tab} />
        <span className="label">{tab.name}</span>
        {isEditMode ? (
          <button
            type="button"
            className="icon-btn edit-tab-btn"
            title="Edit Tab"
            id={editButtonId}
            aria-label={`Edit Tab: ${tab.name}`}
            data-testid="edit-tab"
            onPointerDown={(event) => event.stopPropagation()}
            onClick={(event) => {
              event.stopPropagation();
              onEdit();
            }}
          >
            <Icon name="Edit" size={11} />
          </button>
        ) : null}
      </li>
      {tab.id === GENERAL_TAB_ID ? (
        <li className="tab-divider" role="none" aria-hidden="true" />
      ) : null}
    </>
  );
}
