// The shared audio preview as the board's widgets see it. The root component
// provides it around the page; outside a provider there is none and the audio
// widgets show no playing state.
import { createContext, useContext } from "react";
import type { Item } from "../core/profiles";

export interface AudioPreviewState {
  /** The widget being previewed, or null. */
  activeAudioItem: Item | null;
  isPlaying: boolean;
  /** Starts (or resumes) the preview of an audio widget. */
  playAudio: (item: Item) => void;
}

export const AudioPreviewContext = createContext<AudioPreviewState | null>(null);

export const useAudioPreviewContext = (): AudioPreviewState | null =>
  useContext(AudioPreviewContext);
