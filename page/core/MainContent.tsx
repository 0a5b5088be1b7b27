// The area right of the sidebar: a header (tab name, the guide's way back,
// the profile selector, the version or the Edit Mode buttons) above the
// settings page or the board of the shown tab.
import { useState, type MouseEvent as ReactMouseEvent, type ReactNode } from "react";
import { useAudioPreviewContext } from "../board/audioPreviewContext";
import { GridView } from "../board/Board";
import type { LayoutEntry } from "../board/grid";
import type { BoardPointerEvent, ClickModifiers } from "../board/pointer";
import { Icon } from "../shared/icons";
import { showSettingsHeaderMenu } from "./contextMenus";
import { getTranslator } from "../locales/i18n";
import {
  GENERAL_TAB_ID,
  RESERVED_PROFILE_ID,
  SETTINGS_TAB_ID,
  SYSTEM_PROFILE_PREFIX,
  type Item,
  type Profile,
  type Tab,
} from "../data/profiles";
import { ProfileSelector } from "./ProfileSelector";
import { getAppVersion, type SettingsRecord } from "../data/settings";
import { SettingsPanel } from "../settings/SettingsPanel";

export interface MainContentProps {
  activeTabId: string;
  activeTab: Tab | undefined;
  isEditMode: boolean;
  currentTabItems: Item[];
  settings: SettingsRecord;
  /** The user profiles. */
  profiles: Profile[];
  activeProfileId: string;
  onSwitchProfile: (profileId: string) => void;
  onAddProfile: (name: string) => void;
  onRenameProfile: (profileId: string, name: string) => void;
  onDeleteProfile: (profileId: string) => void;
  onUpdateSettings: (settings: SettingsRecord) => void;
  onLayoutChange?: (layout: LayoutEntry[]) => void;
  onItemAction?: (item: Item, modifiers?: ClickModifiers) => void;
  onAddItem: () => void;
  onUpdateItem: (item: Item) => void;
  onContextMenu: (event: BoardPointerEvent, widget?: Item | null) => void;
  onUndo: () => void;
  onRedo: () => void;
  canUndo: boolean;
  canRedo: boolean;
  onHoverWidget: (widgetId: string | null) => void;
  isWindowDragging: boolean;
  isDraggingOut: boolean;
  /** Shown over the board while something is dragged over the window. */
  dragBanner?: ReactNode;
}

export const isGuideProfileId = (id: string): boolean =>
  id === RESERVED_PROFILE_ID || id.startsWith(SYSTEM_PROFILE_PREFIX);

export function MainContent(props: MainContentProps) {
  const {
    activeTabId,
    activeTab,
    isEditMode,
    settings,
    profiles,
    activeProfileId,
    onUpdateSettings,
    onContextMenu,
  } = props;
  const [version] = useState(getAppVersion);
  // Room below the last row while the audio preview bar is shown.
  const playerVisible = useAudioPreviewContext()?.isPlayerVisible === true;
  const onSettingsPage = activeTabId === SETTINGS_TAB_ID;
  const inGuide = isGuideProfileId(activeProfileId);
  const shownProfile = profiles.find((p) => p.id === activeProfileId) ?? profiles[0];
  const showHeader = isEditMode || onSettingsPage || activeTab?.noHeader !== true;
  const title = onSettingsPage ? "Settings" : (activeTab?.name ?? "Shortcuts");

  const onMainContextMenu = (event: ReactMouseEvent<HTMLElement>) => {
    // Widget cards open their own menu; Control leaves the web view's own.
    if (event.ctrlKey) return;
    if (event.target instanceof Element && event.target.closest(".bento-card")) return;
    event.preventDefault();
    onContextMenu(event, null);
  };

  const onHeaderContextMenu = (event: ReactMouseEvent<HTMLElement>) => {
    if (!onSettingsPage) return;
    event.preventDefault();
    event.stopPropagation();
    showSettingsHeaderMenu(settings.showAdvancedSettings === true, (value) =>
      onUpdateSettings({ ...settings, showAdvancedSettings: value }),
    ).catch((error: unknown) => console.error("Failed to show settings menu:", error));
  };

  const returnFromGuide = () => window.dispatchEvent(new Event("return-from-guide"));
  const returnText = getTranslator(settings.language).t("guide.return_button");

  return (
    <main
      className={`main-content${props.isWindowDragging && !props.isDraggingOut ? " drag-active" : ""}`}
      data-testid="main-content"
      onContextMenu={onMainContextMenu}
    >
      {props.dragBanner}
      {showHeader ? (
        <div className="content-header" onContextMenu={onHeaderContextMenu}>
          <div className="content-header-left">
            <h2 className="content-title" data-testid="content-title">
              {title}
            </h2>
            {inGuide ? (
              <button
                type="button"
                className="profile-selector-btn guide-return-btn"
                title={returnText}
                data-testid="guide-return"
                onClick={returnFromGuide}
              >
                <Icon name="ArrowLeft" size={13} />
                {returnText}
              </button>
            ) : null}
            {activeTabId === GENERAL_TAB_ID && !inGuide && shownProfile && !shownProfile.hidden ? (
              <ProfileSelector
                profile={shownProfile}
                profiles={profiles}
                activeProfileId={activeProfileId}
                onSwitchProfile={props.onSwitchProfile}
                onAddProfile={props.onAddProfile}
                onRenameProfile={props.onRenameProfile}
                onDeleteProfile={props.onDeleteProfile}
              />
            ) : null}
          </div>
          <div className="content-header-right">
            {onSettingsPage ? <span className="version-text">v{version}</span> : null}
            {isEditMode && !onSettingsPage ? (
              <>
                <button
                  type="button"
                  className="add-item-btn"
                  title="Undo (Ctrl+Z)"
                  data-testid="undo"
                  disabled={!props.canUndo}
                  onClick={props.onUndo}
                >
                  <Icon name="Undo" size={16} />
                </button>
                <button
                  type="button"
                  className="add-item-btn"
                  title="Redo (Ctrl+Y)"
                  data-testid="redo"
                  disabled={!props.canRedo}
                  onClick={props.onRedo}
                >
                  <Icon name="Redo" size={16} />
                </button>
                <button
                  type="button"
                  className="add-item-btn"
                  data-testid="add-item"
                  onClick={props.onAddItem}
                >
                  <Icon name="Plus" size={16} />
                  Add Item
                </button>
              </>
            ) : null}
          </div>
        </div>
      ) : null}
      {onSettingsPage ? (
        <div className="settings-page" data-testid="settings-page">
          <SettingsPanel settings={settings} onUpdateSettings={onUpdateSettings} />
        </div>
      ) : (
        <div className={`grid-container${playerVisible ? " audio-player-visible" : ""}`}>
          <div className="board-area" data-testid="board" data-tab-id={activeTabId}>
            <GridView
              items={props.currentTabItems}
              tab={activeTab}
              isEditMode={isEditMode}
              onLayoutChange={props.onLayoutChange}
              onItemAction={props.onItemAction}
              onUpdateItem={props.onUpdateItem}
              onContextMenu={onContextMenu}
              maxGuideSlots={settings.maxGuideSlots}
              onHoverWidget={props.onHoverWidget}
            />
          </div>
        </div>
      )}
    </main>
  );
}
