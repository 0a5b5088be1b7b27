// A widget's icon (a preset glyph, a picture file, or a program's own icon
// fetched from the host) and the icon-with-title body of most widget kinds.
import { useEffect, useState } from "react";
import type { Item } from "../../data/profiles";
import { convertFileSrc } from "../../shell/asset";
import { resolveIconSize, resolveTitleFontSize, shouldWrapTitle } from "../cardMetrics";
import { useGridConfig } from "../gridContext";
import { useHostQueries } from "../hostQueries";
import { Icon } from "../../shared/icons";
import { stripQuotes } from "../paths";
import { appIconCache, requestAppIcon } from "../appIcons";
import { classNames } from "../../shared/classNames";
import { hasVisibleText } from "../../shared/text";

export interface WidgetIconProps {
  item: Item;
  defaultIcon: string;
  sizeOverride?: number;
}

function NativeIcon({ item, src, size }: { item: Item; src: string; size: number }) {
  return (
    <img
      src={src}
      alt={item.title}
      className={classNames("app-native-icon", item.grayscaleIcon === true && "grayscale-icon")}
      width={size}
      height={size}
      draggable={false}
    />
  );
}

export function WidgetIcon({ item, defaultIcon, sizeOverride }: WidgetIconProps) {
  const config = useGridConfig();
  const queries = useHostQueries();
  const path = stripQuotes(item.targetPath);
  const kind = item.iconType ?? "auto";
  const size = sizeOverride ?? resolveIconSize(item, config);
  const fetches = kind === "auto" && item.type === "app" && path !== "";
  const [fetched, setFetched] = useState<{ path: string; src: string } | null>(null);

  useEffect(() => {
    if (!fetches || appIconCache.has(path)) return;
    let current = true;
    requestAppIcon(path, queries.appIcon).then(
      (src) => {
        // An answer for a path, kind or type the widget no longer has is dropped.
        if (!current || typeof src !== "string" || src === "") return;
        appIconCache.set(path, src);
        setFetched({ path, src });
      },
      () => {
        // No icon for this path: the default icon stays.
      },
    );
    return () => {
      current = false;
    };
  }, [fetches, path, kind, item.type, queries]);

  if (kind === "none") return null;
  if (kind === "preset") return <Icon name={item.iconPreset || defaultIcon} size={size} />;
  if (kind === "custom" && item.customIconPath) {
    return (
      <NativeIcon item={item} src={convertFileSrc(stripQuotes(item.customIconPath))} size={size} />
    );
  }
  const src =
    item.type === "app"
      ? (appIconCache.get(path) ?? (fetched?.path === path ? fetched.src : undefined))
      : undefined;
  if (src) return <NativeIcon item={item} src={src} size={size} />;
  return <Icon name={defaultIcon} size={size} />;
}

/** The title under or beside the icon, at its computed size. */
export function WidgetTitle({ item }: { item: Item }) {
  const config = useGridConfig();
  return (
    <span
      className={classNames("item-title", shouldWrapTitle(item) && "wrap")}
      style={{ fontSize: `${resolveTitleFontSize(item, config)}px` }}
    >
      {item.title}
    </span>
  );
}

/** The layout classes of an icon-and-title body. */
export function contentLayoutClasses(item: Item): string {
  const hasTitle = hasVisibleText(item.title);
  const hasIcon = item.iconType !== "none";
  const beside = item.iconPosition === "beside" && hasIcon && hasTitle;
  const fill = item.iconSize === "fill" || item.titleFontSize === "fill";
  return classNames(beside ? "layout-beside" : "flex-center", fill && "fill-content");
}

export function IconTitleContent({ item, defaultIcon }: { item: Item; defaultIcon: string }) {
  return (
    <div className={classNames("item-content", contentLayoutClasses(item))}>
      <WidgetIcon item={item} defaultIcon={defaultIcon} />
      {hasVisibleText(item.title) ? <WidgetTitle item={item} /> : null}
    </div>
  );
}
