// Chooses a widget's renderer by its type.
import type { Item } from "../../data/profiles";
import { AudioWidget } from "./AudioWidget";
import { ColorWidget } from "../../color/ColorWidget";
import { ImageWidget } from "./ImageWidget";
import { TextWidget } from "./TextWidget";
import { IconTitleContent } from "./WidgetIcon";

export interface WidgetBodyProps {
  item: Item;
  isEditMode: boolean;
  onUpdateItem?: (item: Item) => void;
  isBrokenLink: boolean;
}

export const AppWidget = ({ item }: { item: Item }) => (
  <IconTitleContent item={item} defaultIcon="MonitorPlay" />
);
export const FolderWidget = ({ item }: { item: Item }) => (
  <IconTitleContent item={item} defaultIcon="FolderOpen" />
);
export const UrlWidget = ({ item }: { item: Item }) => (
  <IconTitleContent item={item} defaultIcon="Globe" />
);
export const ActionWidget = ({ item }: { item: Item }) => (
  <IconTitleContent item={item} defaultIcon="Layers" />
);

export function WidgetBody({ item, isEditMode, onUpdateItem, isBrokenLink }: WidgetBodyProps) {
  switch (item.type) {
    case "app":
      return <AppWidget item={item} />;
    case "folder":
      return <FolderWidget item={item} />;
    case "url":
      return <UrlWidget item={item} />;
    case "text":
      return <TextWidget item={item} isEditMode={isEditMode} onUpdateItem={onUpdateItem} />;
    case "image":
      return <ImageWidget item={item} />;
    case "action":
      return <ActionWidget item={item} />;
    case "color":
      return <ColorWidget item={item} />;
    case "audio":
      return <AudioWidget item={item} isEditMode={isEditMode} isBrokenLink={isBrokenLink} />;
    default:
      return <div className="item-content flex-center unknown-widget">Unknown</div>;
  }
}
