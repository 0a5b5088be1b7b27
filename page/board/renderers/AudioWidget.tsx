// An audio clip: icon and title with a small play button that previews the
// clip in the shared audio player instead of running the widget's click action.
import { Pause, Play } from "lucide-react";
import type { MouseEvent } from "react";
import type { Item } from "../../data/profiles";
import { useAudioPreviewContext } from "../audioPreviewContext";
import { classNames } from "../../shared/classNames";
import { hasVisibleText } from "../../shared/text";
import { contentLayoutClasses, WidgetIcon, WidgetTitle } from "./WidgetIcon";

export interface AudioWidgetProps {
  item: Item;
  isEditMode: boolean;
  isBrokenLink: boolean;
}

export function AudioWidget({ item, isEditMode, isBrokenLink }: AudioWidgetProps) {
  const preview = useAudioPreviewContext();
  const playing = preview !== null && preview.isPlaying && preview.activeAudioItem?.id === item.id;
  const hasIcon = item.iconType !== "none";
  const label = playing ? "Pause Audio" : "Preview Audio";

  const onPlay = (event: MouseEvent) => {
    event.stopPropagation();
    preview?.playAudio(item);
  };
  const playButton = (noIcon: boolean) =>
    isEditMode || isBrokenLink ? null : (
      <button
        type="button"
        className={classNames(
          "audio-mini-play-btn",
          playing && "playing",
          noIcon && "no-icon-mode",
        )}
        title={label}
        aria-label={label}
        onClick={onPlay}
        onDoubleClick={(event) => event.stopPropagation()}
      >
        {playing ? <Pause size={noIcon ? 11 : 10} /> : <Play size={noIcon ? 11 : 10} />}
      </button>
    );

  return (
    <div
      className={classNames(
        "item-content audio-widget-content",
        contentLayoutClasses(item),
        playing && "is-playing",
        !hasIcon && "has-no-icon",
      )}
    >
      {hasIcon ? (
        <div className="audio-widget-icon-wrapper">
          <WidgetIcon item={item} defaultIcon="Music" />
          {playButton(false)}
        </div>
      ) : (
        playButton(true)
      )}
      {hasVisibleText(item.title) ? <WidgetTitle item={item} /> : null}
    </div>
  );
}
