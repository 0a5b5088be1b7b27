// A widget on the board: a rounded card around the widget's renderer. A click
// runs the widget's action after a short delay that lets a double click pass;
// widgets whose file or folder is missing carry a badge; in Edit Mode the card
// shows its edit button.
import {
  memo,
  useEffect,
  useRef,
  useState,
  type KeyboardEvent as ReactKeyboardEvent,
  type MouseEvent as ReactMouseEvent,
} from "react";
import type { BoardPointerEvent, ClickModifiers } from "./pointer";
import { ITEM_TYPE_NAMES, type Item } from "../data/profiles";
import { Icon } from "../shared/icons";
import { isBareProgramName, stripQuotes } from "./paths";
import { WidgetBody } from "./renderers/WidgetBody";
import { useCardDragOut } from "./useCardDragOut";
import { classNames } from "../shared/classNames";
import { useHostQueries } from "./hostQueries";

/** How long a click waits for a second click before its action runs. */
export const CLICK_DELAY_MS = 250;

const checkedTypes = new Set(["app", "folder", "image", "audio"]);

/**
 * The path whose existence decides the broken-link badge, or null when the
 * widget is not checked: only programs, folders, images and audio with a
 * path, and never a bare program name such as "notepad.exe".
 */
export function brokenLinkPath(item: Pick<Item, "type" | "targetPath">): string | null {
  if (!checkedTypes.has(item.type) || !item.targetPath) return null;
  const path = stripQuotes(item.targetPath);
  if (path === "") return null;
  if (item.type === "app" && isBareProgramName(path)) return null;
  return path;
}

const KIND_NAMES: ReadonlyMap<string, string> = new Map(ITEM_TYPE_NAMES);

/** What assistive technology calls the card: its title and its kind. */
export function widgetAccessibleName(item: Pick<Item, "type" | "title">): string {
  const kind = KIND_NAMES.get(item.type) ?? item.type;
  const title = typeof item.title === "string" ? item.title.trim() : "";
  return title === "" ? kind : `${title} (${kind})`;
}

/** Asks the host whether the widget's path exists; false until it answers. */
function useBrokenLink(item: Item): boolean {
  const path = brokenLinkPath(item);
  const queries = useHostQueries();
  const [checked, setChecked] = useState<{ path: string; type: string; broken: boolean } | null>(
    null,
  );
  useEffect(() => {
    if (path === null) return;
    let current = true;
    queries.pathExists(path).then(
      (exists) => {
        if (!current) return;
        // A path found before any answer changes nothing on the card: no render.
        setChecked((previous) =>
          previous === null && exists ? previous : { path, type: item.type, broken: !exists },
        );
      },
      () => {
        // A failed check leaves the widget unmarked.
      },
    );
    return () => {
      current = false;
    };
  }, [path, item.type, queries]);
  return checked !== null && checked.path === path && checked.type === item.type && checked.broken;
}

export interface WidgetCardProps {
  item: Item;
  isEditMode: boolean;
  /** Called with the click's modifier keys, or with nothing from the edit button. */
  onAction: (modifiers?: ClickModifiers) => void;
  onUpdateItem?: (item: Item) => void;
  onContextMenu?: (event: BoardPointerEvent, item: Item) => void;
}

/** Renders again only when one of its properties changes. */
export const WidgetCard = memo(function WidgetCard({
  item,
  isEditMode,
  onAction,
  onUpdateItem,
  onContextMenu,
}: WidgetCardProps) {
  const pendingClick = useRef<ReturnType<typeof setTimeout> | null>(null);
  /** Set when a drag begins, so that the click that may follow it does nothing. */
  const suppressClick = useRef(false);
  const isBrokenLink = useBrokenLink(item);
  const cancelPendingClick = () => {
    if (pendingClick.current !== null) {
      clearTimeout(pendingClick.current);
      pendingClick.current = null;
    }
  };
  const dragHandlers = useCardDragOut(item, isEditMode, suppressClick, cancelPendingClick);

  const onClick = (event: ReactMouseEvent) => {
    if (isEditMode) return;
    if (suppressClick.current) {
      suppressClick.current = false;
      return;
    }
    cancelPendingClick();
    const modifiers: ClickModifiers = {
      shiftKey: event.shiftKey,
      ctrlKey: event.ctrlKey,
      altKey: event.altKey,
      metaKey: event.metaKey,
    };
    // Only the first click of a sequence acts; the second click of a double
    // click has cancelled the first one's timer above. A click without a count
    // (from the keyboard or a script) counts as a first click. The timer is
    // left running when the card goes away, so a quick tab switch still acts.
    if (event.detail <= 1) {
      pendingClick.current = setTimeout(() => {
        pendingClick.current = null;
        onAction(modifiers);
      }, CLICK_DELAY_MS);
    }
  };

  // From the keyboard (View Mode): Enter or Space runs the widget's action at
  // once, as a click does after its delay.
  const onKeyDown = (event: ReactKeyboardEvent) => {
    if (isEditMode || event.target !== event.currentTarget) return;
    if (event.key !== "Enter" && event.key !== " ") return;
    if (event.nativeEvent.isComposing || event.repeat) return;
    event.preventDefault();
    cancelPendingClick();
    onAction({
      shiftKey: event.shiftKey,
      ctrlKey: event.ctrlKey,
      altKey: event.altKey,
      metaKey: event.metaKey,
    });
  };

  const onCardContextMenu = (event: ReactMouseEvent) => {
    event.stopPropagation();
    onContextMenu?.(event, item);
  };

  return (
    <div
      className={classNames("bento-card", `item-${item.type}`, !isEditMode && "drag-out-enabled")}
      data-testid="widget-card"
      data-item-id={item.id}
      data-item-type={item.type}
      role={isEditMode ? "group" : "button"}
      aria-label={widgetAccessibleName(item)}
      tabIndex={isEditMode ? undefined : 0}
      onClick={onClick}
      onKeyDown={onKeyDown}
      onContextMenu={onCardContextMenu}
      {...dragHandlers}
    >
      <WidgetBody
        item={item}
        isEditMode={isEditMode}
        onUpdateItem={onUpdateItem}
        isBrokenLink={isBrokenLink}
      />
      {isEditMode && item.isPastedAsset === true ? (
        <div
          className={classNames("pasted-asset-badge", isBrokenLink && "beside-broken-link")}
          title="Clipboard Asset"
        >
          <Icon name="Paperclip" size={12} />
        </div>
      ) : null}
      {isBrokenLink ? (
        <div
          className={classNames("broken-link-badge", isEditMode ? "edit-mode" : "view-mode")}
          data-testid="broken-link-badge"
          title={`Broken Link: File or folder not found\n${item.targetPath ?? ""}`}
        >
          <Icon name="Link2Off" size={14} />
        </div>
      ) : null}
      {isEditMode ? (
        <div className="edit-overlay">
          <button
            type="button"
            className="edit-widget-btn"
            data-testid="edit-widget"
            aria-label="Edit"
            onPointerDown={(event) => event.stopPropagation()}
            onMouseDown={(event) => event.stopPropagation()}
            onClick={(event) => {
              event.stopPropagation();
              onAction();
            }}
          >
            <Icon name="Edit" size={24} />
          </button>
        </div>
      ) : null}
    </div>
  );
});
