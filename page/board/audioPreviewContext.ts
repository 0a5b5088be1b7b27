// The shared audio preview as the page sees it. The root component provides
// it around the page; outside a provider there is none and the audio widgets
// show no playing state.
import { createContext, useContext } from "react";
import type { Item } from "../data/profiles";

export interface AudioPreviewState {
  /** The widget being previewed, or null. */
  activeAudioItem: Item | null;
  isPlaying: boolean;
  /** Position of the clip in seconds. */
  currentTime: number;
  /** Length of the clip in seconds; 0 until known or when not finite. */
  duration: number;
  /** 0 to 1. */
  volume: number;
  isLoop: boolean;
  isPlayerVisible: boolean;
  /** Starts the preview of an audio widget; the playing widget toggles. */
  playAudio: (item: Item) => void;
  togglePlay: () => void;
  seek: (seconds: number) => void;
  setVolume: (volume: number) => void;
  toggleLoop: () => void;
  closePlayer: () => void;
  /** Fades a playing clip out quickly and pauses it. */
  fadeAndStop: () => void;
}

export const AudioPreviewContext = createContext<AudioPreviewState | null>(null);

export const useAudioPreviewContext = (): AudioPreviewState | null =>
  useContext(AudioPreviewContext);
