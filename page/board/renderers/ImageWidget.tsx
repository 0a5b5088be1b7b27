// A picture filling its card. Unless the widget asks to preload it, the
// picture is loaded only while the window is shown and dropped when the
// window is hidden, which keeps the web view small between uses.
import { useEffect, useState, type CSSProperties, type MouseEvent } from "react";
import type { Item } from "../../data/profiles";
import { convertFileSrc } from "../../shell/asset";
import { listen, type UnlistenFn } from "../../shell/event";
import { getCurrentWindow } from "../../shell/window";
import { Icon } from "../../shared/icons";
import { stripQuotes } from "../paths";
import { classNames } from "../../shared/classNames";

const backgroundSizes: Record<string, string> = {
  cover: "cover",
  contain: "contain",
  "fit-width": "100% auto",
  "fit-height": "auto 100%",
};

/** The background of a picture file, sized by the widget's fit. */
export function imageBackground(path: string, fit: Item["imageFit"]): CSSProperties {
  return {
    // The address is percent-encoded, so the path cannot leave the quotes.
    backgroundImage: `url("${convertFileSrc(path)}")`,
    backgroundPosition: "center",
    backgroundRepeat: "no-repeat",
    backgroundSize: backgroundSizes[fit ?? "cover"] ?? "cover",
  };
}

/** Whether the main window is shown, following the host's show and hide events. */
function useWindowVisible(): boolean {
  const [visible, setVisible] = useState(false);
  useEffect(() => {
    let current = true;
    const unlisteners: UnlistenFn[] = [];
    getCurrentWindow()
      .isVisible()
      .then(
        (shown) => {
          if (current) setVisible(shown === true);
        },
        (error: unknown) => {
          // Without an answer the page is most likely on screen: show the picture.
          console.warn("Failed to ask whether the window is visible:", error);
          if (current) setVisible(true);
        },
      );
    const follow = (event: string, shown: boolean) => {
      listen(event, () => setVisible(shown)).then(
        (unlisten) => (current ? unlisteners.push(unlisten) : unlisten()),
        (error: unknown) => console.warn(`Failed to listen to ${event}:`, error),
      );
    };
    follow("window-visible", true);
    follow("window-hidden", false);
    return () => {
      current = false;
      for (const unlisten of unlisteners) unlisten();
    };
  }, []);
  return visible;
}

export function ImageWidget({ item }: { item: Item }) {
  const visible = useWindowVisible();
  const path = stripQuotes(item.targetPath);
  const classes = classNames(
    "widget image-widget",
    item.grayscaleIcon === true && "grayscale-image",
  );

  if (item.preloadImage !== true && !visible) {
    return <div className="widget image-widget" data-testid="image-widget" />;
  }

  const onDoubleClick = (event: MouseEvent) => {
    event.stopPropagation();
    if (path) window.dispatchEvent(new CustomEvent("open-fullscreen-image", { detail: path }));
  };

  if (!path) {
    return (
      <div className={classes} data-testid="image-widget" onDoubleClick={onDoubleClick}>
        <Icon name="Image" size={32} className="widget-icon" />
      </div>
    );
  }
  return (
    <div
      className={classes}
      data-testid="image-widget"
      style={imageBackground(path, item.imageFit)}
      onDoubleClick={onDoubleClick}
    />
  );
}
