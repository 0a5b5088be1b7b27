// Makes the audio preview available to the page: the given one, or its own.
import type { ReactNode } from "react";
import { useAudioPreview } from "./audioPreview";
import { AudioPreviewContext, type AudioPreviewState } from "./audioPreviewContext";

export interface AudioPreviewProviderProps {
  children?: ReactNode;
  showHud: (message: string, icon?: string) => void;
  value?: AudioPreviewState;
}

export function AudioPreviewProvider({ children, showHud, value }: AudioPreviewProviderProps) {
  // A given preview is used as it is, so the page keeps a single audio element.
  if (value) {
    return <AudioPreviewContext.Provider value={value}>{children}</AudioPreviewContext.Provider>;
  }
  return <OwnAudioPreview showHud={showHud}>{children}</OwnAudioPreview>;
}

function OwnAudioPreview({ children, showHud }: Omit<AudioPreviewProviderProps, "value">) {
  const own = useAudioPreview({ showHud });
  return <AudioPreviewContext.Provider value={own}>{children}</AudioPreviewContext.Provider>;
}
