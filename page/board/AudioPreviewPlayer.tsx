// The audio preview bar at the bottom of the window: play and pause, title,
// loop, mute, volume, close and a seek bar.
import { Pause, Play, Repeat, Volume2, VolumeX, X } from "lucide-react";
import { useRef, type MouseEvent as ReactMouseEvent } from "react";
import type { Item } from "../data/profiles";
import { DEFAULT_VOLUME, formatTime } from "./audioPreview";
import { useAudioPreviewContext } from "./audioPreviewContext";
import "./audioPreview.css";
import { classNames } from "../shared/classNames";

export interface AudioPreviewPlayerProps {
  item?: Item | null;
  isPlaying?: boolean;
  currentTime?: number;
  duration?: number;
  volume?: number;
  isLoop?: boolean;
  isVisible?: boolean;
  onTogglePlay?: () => void;
  onSeek?: (seconds: number) => void;
  onVolumeChange?: (volume: number) => void;
  onToggleLoop?: () => void;
  onClose?: () => void;
  onContextMenu?: (event: ReactMouseEvent, item: Item | null) => void;
}

const noop = () => undefined;
/** A range input filled in the audio accent colour up to `percent`. */
const fill = (percent: number) => ({
  background: `linear-gradient(to right, var(--audio-accent) ${percent}%, rgba(255, 255, 255, 0.18) ${percent}%)`,
});

export function AudioPreviewPlayer(props: AudioPreviewPlayerProps) {
  const ctx = useAudioPreviewContext();
  const item = props.item !== undefined ? props.item : (ctx?.activeAudioItem ?? null);
  const isPlaying = props.isPlaying ?? ctx?.isPlaying ?? false;
  const currentTime = props.currentTime ?? ctx?.currentTime ?? 0;
  const duration = props.duration ?? ctx?.duration ?? 0;
  const volume = props.volume ?? ctx?.volume ?? DEFAULT_VOLUME;
  const isLoop = props.isLoop ?? ctx?.isLoop ?? false;
  const isVisible = props.isVisible ?? ctx?.isPlayerVisible ?? false;
  const onTogglePlay = props.onTogglePlay ?? ctx?.togglePlay ?? noop;
  const onSeek = props.onSeek ?? ctx?.seek ?? noop;
  const onVolumeChange = props.onVolumeChange ?? ctx?.setVolume ?? noop;
  const onToggleLoop = props.onToggleLoop ?? ctx?.toggleLoop ?? noop;
  const onClose = props.onClose ?? ctx?.closePlayer ?? noop;
  // The volume that unmuting restores: the one at the first drawing, then
  // the one in use when muting.
  const unmuteVolume = useRef(volume > 0 ? volume : DEFAULT_VOLUME);

  if (!item && !isVisible) return null;

  const title = item?.title || "Unknown Title";
  const playLabel = isPlaying ? "Pause" : "Play";
  const muted = volume <= 0;
  const knownDuration = Number.isFinite(duration) && duration > 0 ? duration : 0;
  const seekPercent = knownDuration > 0 ? Math.min(100, (currentTime / knownDuration) * 100) : 0;
  const volumePercent = Math.floor(volume * 100 + 0.5);

  const toggleMute = () => {
    if (volume > 0) {
      unmuteVolume.current = volume;
      onVolumeChange(0);
    } else {
      onVolumeChange(unmuteVolume.current);
    }
  };

  return (
    <div
      className={classNames("audio-preview-player", isVisible && "visible")}
      role="region"
      aria-label="Audio Preview Player"
      onContextMenu={(event) => props.onContextMenu?.(event, item)}
    >
      <button
        type="button"
        className={classNames("audio-player-main-play-btn", isPlaying && "playing")}
        title={playLabel}
        aria-label={playLabel}
        onClick={onTogglePlay}
      >
        {isPlaying ? <Pause size={18} /> : <Play size={18} className="play-icon-offset" />}
      </button>
      <div className="audio-player-body">
        <div className="audio-player-top-row">
          <div className="audio-player-title" title={title}>
            {title}
          </div>
          <div className="audio-player-controls">
            <button
              type="button"
              className={classNames("audio-player-btn loop-btn", isLoop && "active")}
              title={isLoop ? "Loop: ON" : "Loop: OFF"}
              aria-label="Toggle loop"
              aria-pressed={isLoop}
              onClick={onToggleLoop}
            >
              <Repeat size={13} />
            </button>
            <button
              type="button"
              className="audio-player-btn volume-btn"
              title={muted ? "Unmute" : "Mute"}
              aria-label="Toggle mute"
              onClick={toggleMute}
            >
              {muted ? <VolumeX size={13} /> : <Volume2 size={13} />}
            </button>
            <div className="audio-volume-slider-wrapper">
              <input
                type="range"
                className="audio-player-slider volume-slider"
                min={0}
                max={1}
                step={0.01}
                value={volume}
                title={`Volume: ${volumePercent}%`}
                aria-label="Volume slider"
                style={fill(volume * 100)}
                onChange={(event) => onVolumeChange(Number(event.target.value))}
              />
            </div>
            <button
              type="button"
              className="audio-player-btn close-btn"
              title="Close Player"
              aria-label="Close audio player"
              onClick={onClose}
            >
              <X size={14} />
            </button>
          </div>
        </div>
        <div className="audio-player-bottom-row">
          <div className="audio-player-time-container">
            <span className="audio-player-time current-time">{formatTime(currentTime)}</span>
            <span className="audio-player-time-separator">/</span>
            <span className="audio-player-time duration-time">{formatTime(duration)}</span>
          </div>
          <div className="audio-player-slider-wrapper seek-slider-wrapper">
            <input
              type="range"
              className="audio-player-slider seek-slider"
              min={0}
              max={knownDuration}
              step={0.1}
              value={Math.min(currentTime, knownDuration)}
              title="Seek"
              aria-label="Seek time"
              style={fill(seekPercent)}
              onChange={(event) => onSeek(Number(event.target.value))}
            />
          </div>
        </div>
      </div>
    </div>
  );
}
