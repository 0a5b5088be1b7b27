// A picture shown over the whole window (a double-click on an image widget
// opens it). It closes on a double-click, when another tab opens, when the
// window is hidden by the shortcut or the tray, and on the close key.
import { useCallback, useLayoutEffect, useRef, useState, type ReactNode } from "react";
import { convertFileSrc } from "../shell/asset";

interface Shown {
  path: string;
  /** The tab it was opened on; another tab closes it. */
  tabId: string;
}

export interface FullscreenImageView {
  /** The picture shown, or none. */
  fullscreenImage: string | null;
  setFullscreenImage: (path: string | null) => void;
  /** The overlay while a picture is shown. */
  view: ReactNode;
}

export function useFullscreenImage(activeTabId: string): FullscreenImageView {
  const [shown, setShown] = useState<Shown | null>(null);
  const tabRef = useRef(activeTabId);
  useLayoutEffect(() => {
    tabRef.current = activeTabId;
  });
  // A tab change closes the view for good, so coming back does not show it again.
  if (shown !== null && shown.tabId !== activeTabId) setShown(null);

  const setFullscreenImage = useCallback((path: string | null) => {
    setShown(path ? { path, tabId: tabRef.current } : null);
  }, []);

  const current = shown !== null && shown.tabId === activeTabId ? shown.path : null;
  const view = current ? (
    <div
      className="fullscreen-image-overlay"
      data-testid="fullscreen-image"
      onDoubleClick={(event) => {
        event.stopPropagation();
        setShown(null);
      }}
    >
      <img src={convertFileSrc(current)} alt="Fullscreen View" draggable={false} />
    </div>
  ) : null;

  return { fullscreenImage: current, setFullscreenImage, view };
}
