// The in-window audio preview: one audio element for the whole page, its
// state for the player bar, and the remembered volume and loop.
import { useCallback, useEffect, useRef, useState } from "react";
import type { Item } from "../data/profiles";
import { convertFileSrc } from "../shell/asset";
import { directHostQueries } from "./hostQueries";
import { listenWhileMounted } from "../shared/listenWhileMounted";
import type { AudioPreviewState } from "./audioPreviewContext";
import { stripQuotes } from "./paths";

export const VOLUME_KEY = "lmx_audio_volume";
export const LOOP_KEY = "lmx_audio_loop";
export const DEFAULT_VOLUME = 0.8;
/** The bar hides this long after playback pauses or ends. */
export const HIDE_DELAY_MS = 10_000;
/** The fade on hiding: this many steps of this many milliseconds. */
export const FADE_STEP_MS = 15;
export const FADE_STEPS = 10;
/** The largest clip the preview plays: a clip is read whole into the page. */
export const MAX_CLIP_BYTES = 512 * 1024 * 1024;

export const audioExtensions = [".mp3", ".wav", ".ogg", ".flac", ".m4a", ".aac", ".wma"];

export function isAudioPath(path: string | null | undefined): boolean {
  const p = stripQuotes(path).toLowerCase();
  return audioExtensions.some((ext) => p.endsWith(ext));
}

/** "mm:ss"; minutes grow past two digits ("100:00"). */
export function formatTime(seconds: number): string {
  if (!Number.isFinite(seconds) || seconds < 0) return "00:00";
  const two = (n: number) => String(n).padStart(2, "0");
  return `${two(Math.floor(seconds / 60))}:${two(Math.floor(seconds % 60))}`;
}

export const clampVolume = (v: number): number => Math.min(1, Math.max(0, v));

function readStorage(key: string): string | null {
  try {
    return window.localStorage.getItem(key);
  } catch {
    return null;
  }
}

function writeStorage(key: string, value: string): void {
  try {
    window.localStorage.setItem(key, value);
  } catch (error) {
    console.error("[LMX Audio] Could not store", key, error);
  }
}

/** The stored volume clamped to 0..1; the default when absent or not a number. */
export function readStoredVolume(): number {
  const text = readStorage(VOLUME_KEY);
  const v = text === null || text.trim() === "" ? NaN : Number(text);
  return Number.isFinite(v) ? clampVolume(v) : DEFAULT_VOLUME;
}

export const readStoredLoop = (): boolean => readStorage(LOOP_KEY) === "true";

const errorMessage = (error: unknown): string =>
  error instanceof Error && error.message
    ? error.message
    : typeof error === "string" && error
      ? error
      : "Unknown error";

type ShowHud = (message: string, icon?: string) => void;

/** Why a clip cannot be played, as the user can act on it. */
export type ClipProblem = "not-audio" | "gone" | "unreadable" | "too-large";

export const CLIP_PROBLEM_TEXTS: Record<ClipProblem, string> = {
  "not-audio": "Cannot play: not an audio file the player can read",
  gone: "Cannot play: the file is gone (moved or deleted)",
  unreadable: "Cannot play: the file could not be read",
  "too-large": `Cannot play: the file is larger than ${MAX_CLIP_BYTES / 1024 / 1024} MB`,
};

export class ClipError extends Error {
  constructor(
    readonly problem: ClipProblem,
    path: string,
    options?: ErrorOptions,
  ) {
    super(`${CLIP_PROBLEM_TEXTS[problem]} (${path})`, options);
    this.name = "ClipError";
  }
}

/**
 * Reads the clip at `path` through the local-file scheme and gives it a
 * blob address. The web view's media player loads only web, blob, data and
 * file addresses, never a custom scheme, so the clip is handed over as a
 * blob; reading it through the scheme keeps the host's rules on which files
 * the page may read. A read that fails asks the host whether the file is
 * still there, to say which of the two went wrong.
 */
export async function loadClip(
  path: string,
  signal: AbortSignal,
  pathExists: (path: string) => Promise<boolean> = directHostQueries.pathExists,
): Promise<string> {
  const unread = async (cause?: unknown) => {
    const there = await pathExists(path).catch(() => true);
    return new ClipError(there ? "unreadable" : "gone", path, { cause });
  };
  let response: Response;
  try {
    response = await fetch(convertFileSrc(path), { signal });
  } catch (error) {
    if (signal.aborted) throw error;
    throw await unread(error);
  }
  if (!response.ok) throw await unread();
  const size = Number(response.headers.get("Content-Length") ?? 0);
  if (size > MAX_CLIP_BYTES) {
    void response.body?.cancel();
    throw new ClipError("too-large", path);
  }
  const blob = await response.blob();
  if (blob.size > MAX_CLIP_BYTES) throw new ClipError("too-large", path);
  // An empty file holds no sound; the player would wait on it silently.
  if (blob.size === 0) throw new ClipError("not-audio", path);
  return URL.createObjectURL(blob);
}

/** The toast for a failed start of a clip. */
function playbackFailureText(error: unknown): string {
  if (error instanceof ClipError) return CLIP_PROBLEM_TEXTS[error.problem];
  // The player refuses what it cannot decode with this error.
  if (error instanceof DOMException && error.name === "NotSupportedError") {
    return CLIP_PROBLEM_TEXTS["not-audio"];
  }
  return `Playback failed: ${errorMessage(error)}`;
}

/** A clip being read; `play` is whether it starts once it is there. */
interface PendingClip {
  controller: AbortController;
  play: boolean;
}

export function useAudioPreview({ showHud }: { showHud: ShowHud }): AudioPreviewState {
  const [activeAudioItem, setActiveAudioItem] = useState<Item | null>(null);
  const [isPlaying, setIsPlaying] = useState(false);
  const [currentTime, setCurrentTime] = useState(0);
  const [duration, setDuration] = useState(0);
  const [volume, setVolumeState] = useState(readStoredVolume);
  const [isLoop, setIsLoop] = useState(readStoredLoop);
  const [isPlayerVisible, setIsPlayerVisible] = useState(false);

  const element = useRef<HTMLAudioElement | null>(null);
  const hideTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const fadeTimer = useRef<ReturnType<typeof setInterval> | null>(null);
  const fadeVolume = useRef(DEFAULT_VOLUME);
  const activeItem = useRef<Item | null>(null);
  // The blob address of the clip in the element, revoked when it goes.
  const clipUrl = useRef<string | null>(null);
  const pending = useRef<PendingClip | null>(null);
  // The loop flag as the last toggle left it, so quick toggles do not read a
  // stale render.
  const loopRef = useRef(isLoop);
  // Each play request gets a number; a request that was overtaken by a newer
  // play, a pause or a close does not report its (expected) rejection.
  const request = useRef(0);
  const hud = useRef(showHud);
  useEffect(() => {
    hud.current = showHud;
  }, [showHud]);

  const cancelHide = useCallback(() => {
    if (hideTimer.current === null) return;
    clearTimeout(hideTimer.current);
    hideTimer.current = null;
  }, []);

  const scheduleHide = useCallback(() => {
    cancelHide();
    hideTimer.current = setTimeout(() => {
      hideTimer.current = null;
      setIsPlayerVisible(false);
    }, HIDE_DELAY_MS);
  }, [cancelHide]);

  /** Ends a running fade and puts the volume back. */
  const cancelFade = useCallback(() => {
    if (fadeTimer.current === null) return;
    clearInterval(fadeTimer.current);
    fadeTimer.current = null;
    if (element.current) element.current.volume = fadeVolume.current;
  }, []);

  const getElement = useCallback((): HTMLAudioElement | null => {
    if (element.current) return element.current;
    let el: HTMLAudioElement;
    try {
      el = new Audio();
    } catch (error) {
      console.error("[LMX Audio] Could not create audio element:", error);
      return null;
    }
    el.preload = "metadata";
    el.volume = readStoredVolume();
    el.loop = readStoredLoop();
    // A clip's length can come after its metadata: the web view measures an
    // MP3 without a header giving it as it plays, and says so only at its
    // end. The length is read again as the clip plays.
    const knowDuration = () => setDuration(Number.isFinite(el.duration) ? el.duration : 0);
    el.addEventListener("timeupdate", () => {
      setCurrentTime(el.currentTime);
      knowDuration();
    });
    el.addEventListener("loadedmetadata", knowDuration);
    el.addEventListener("durationchange", knowDuration);
    el.addEventListener("play", () => {
      setIsPlaying(true);
      cancelHide();
    });
    const stopped = () => {
      setIsPlaying(false);
      scheduleHide();
    };
    el.addEventListener("pause", stopped);
    el.addEventListener("ended", stopped);
    el.addEventListener("error", () => {
      // Dropping the clip (close, a newer clip) is no failure.
      if (!el.hasAttribute("src")) return;
      console.error("[LMX Audio] Audio element error event triggered:", el.error);
      setIsPlaying(false);
      scheduleHide();
      hud.current(CLIP_PROBLEM_TEXTS["not-audio"], "AlertCircle");
    });
    element.current = el;
    return el;
  }, [cancelHide, scheduleHide]);

  /** Stops reading a clip that has not arrived yet. */
  const abortPending = useCallback(() => {
    pending.current?.controller.abort();
    pending.current = null;
  }, []);

  /** Forgets the blob of the clip that was in the element. */
  const revokeClip = useCallback(() => {
    if (clipUrl.current !== null) URL.revokeObjectURL(clipUrl.current);
    clipUrl.current = null;
  }, []);

  /** Pauses and drops the clip so the web view frees it. */
  const unload = useCallback(
    (el: HTMLAudioElement | null) => {
      abortPending();
      if (el?.hasAttribute("src")) {
        el.pause();
        el.removeAttribute("src");
        el.load();
      }
      revokeClip();
    },
    [abortPending, revokeClip],
  );

  useEffect(() => {
    getElement();
    const requests = request;
    return () => {
      cancelHide();
      cancelFade();
      requests.current++;
      const el = element.current;
      element.current = null;
      unload(el);
    };
  }, [getElement, cancelHide, cancelFade, unload]);

  /**
   * Reads the clip of `item` into the element and starts it, unless a pause
   * comes first; the bar shows the item at once.
   */
  const startClip = useCallback(
    (el: HTMLAudioElement, item: Item, path: string) => {
      cancelFade();
      const id = ++request.current;
      unload(el);
      // Stopping the old clip is no pause of the new one.
      cancelHide();
      const waiting: PendingClip = { controller: new AbortController(), play: true };
      pending.current = waiting;
      setCurrentTime(0);
      setDuration(0);
      setIsPlaying(true);
      activeItem.current = item;
      setActiveAudioItem(item);
      setIsPlayerVisible(true);
      const failed = (error: unknown) => {
        if (id !== request.current) return;
        if (pending.current === waiting) pending.current = null;
        console.error("[LMX Audio] Playback failed:", error);
        setIsPlaying(false);
        scheduleHide();
        // A clip the player could not decode was told by its error event.
        if (el.error && el.hasAttribute("src")) return;
        hud.current(playbackFailureText(error), "AlertCircle");
      };
      loadClip(path, waiting.controller.signal).then((url) => {
        if (id !== request.current || element.current !== el) {
          URL.revokeObjectURL(url);
          return;
        }
        pending.current = null;
        clipUrl.current = url;
        el.src = url;
        el.load();
        el.currentTime = 0;
        if (waiting.play) el.play().catch(failed);
      }, failed);
    },
    [cancelHide, cancelFade, scheduleHide, unload],
  );

  const togglePlay = useCallback(() => {
    // A clip still being read starts or stays stopped when it arrives.
    const waiting = pending.current;
    if (waiting) {
      waiting.play = !waiting.play;
      setIsPlaying(waiting.play);
      if (waiting.play) cancelHide();
      else scheduleHide();
      return;
    }
    const el = getElement();
    if (!el) return;
    // A clip that could not be read is read again.
    const item = activeItem.current;
    if (!el.hasAttribute("src") && item !== null) {
      startClip(el, item, stripQuotes(item.targetPath));
      return;
    }
    const id = ++request.current;
    if (!el.paused) {
      el.pause();
      return;
    }
    cancelHide();
    el.play().catch((error: unknown) => {
      if (id !== request.current) return;
      console.error("[LMX Audio] Play toggle failed:", error);
      setIsPlaying(false);
      scheduleHide();
      hud.current("Failed to play audio file", "AlertCircle");
    });
  }, [getElement, cancelHide, scheduleHide, startClip]);

  const playAudio = useCallback(
    (item: Item) => {
      cancelHide();
      if (activeItem.current !== null && activeItem.current.id === item.id) {
        togglePlay();
        setIsPlayerVisible(true);
        return;
      }
      const path = stripQuotes(item.targetPath);
      if (!path) {
        hud.current("No audio file path specified", "AlertCircle");
        return;
      }
      if (!isAudioPath(path)) {
        hud.current("Unsupported audio format", "AlertCircle");
        return;
      }
      const el = getElement();
      if (!el) {
        console.error("[LMX Audio] Could not get audio element");
        return;
      }
      startClip(el, item, path);
    },
    [cancelHide, togglePlay, getElement, startClip],
  );

  const seek = useCallback(
    (t: number) => {
      const el = element.current;
      if (el && Number.isFinite(t)) {
        el.currentTime = t;
        setCurrentTime(t);
      }
      cancelHide();
    },
    [cancelHide],
  );

  const setVolume = useCallback(
    (v: number) => {
      const next = clampVolume(Number.isFinite(v) ? v : 0);
      setVolumeState(next);
      writeStorage(VOLUME_KEY, String(next));
      if (element.current) element.current.volume = next;
      cancelHide();
    },
    [cancelHide],
  );

  const toggleLoop = useCallback(() => {
    const next = !loopRef.current;
    loopRef.current = next;
    setIsLoop(next);
    writeStorage(LOOP_KEY, next ? "true" : "false");
    if (element.current) element.current.loop = next;
    cancelHide();
  }, [cancelHide]);

  const closePlayer = useCallback(() => {
    cancelHide();
    cancelFade();
    request.current++;
    unload(element.current);
    setIsPlaying(false);
    setCurrentTime(0);
    setDuration(0);
    activeItem.current = null;
    setActiveAudioItem(null);
    setIsPlayerVisible(false);
  }, [cancelHide, cancelFade, unload]);

  const fadeAndStop = useCallback(() => {
    // A clip still being read does not start behind a hidden window.
    if (pending.current?.play) {
      pending.current.play = false;
      setIsPlaying(false);
      scheduleHide();
      return;
    }
    const el = element.current;
    if (!el || el.paused || fadeTimer.current !== null) return;
    const v = el.volume;
    fadeVolume.current = v;
    let step = 0;
    fadeTimer.current = setInterval(() => {
      step++;
      if (step < FADE_STEPS) {
        el.volume = Math.max(0, v * (1 - step / FADE_STEPS));
        return;
      }
      if (fadeTimer.current !== null) clearInterval(fadeTimer.current);
      fadeTimer.current = null;
      request.current++;
      el.pause();
      el.volume = v;
      setIsPlaying(false);
      scheduleHide();
    }, FADE_STEP_MS);
  }, [scheduleHide]);

  useEffect(() => listenWhileMounted([["window-hidden", () => fadeAndStop()]]), [fadeAndStop]);

  return {
    activeAudioItem,
    isPlaying,
    currentTime,
    duration,
    volume,
    isLoop,
    isPlayerVisible,
    playAudio,
    togglePlay,
    seek,
    setVolume,
    toggleLoop,
    closePlayer,
    fadeAndStop,
  };
}
