import { act, cleanup, fireEvent, render, renderHook, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Item } from "../data/profiles";
import { convertFileSrc } from "../shell/asset";
import {
  CLIP_PROBLEM_TEXTS,
  formatTime,
  isAudioPath,
  LOOP_KEY,
  MAX_CLIP_BYTES,
  useAudioPreview,
  VOLUME_KEY,
} from "./audioPreview";
import { AudioPreviewPlayer } from "./AudioPreviewPlayer";
import { AudioPreviewProvider } from "./AudioPreviewProvider";
import { AudioWidget } from "./renderers/AudioWidget";
import { emitHostEvent, fakeHost } from "../shared/testHost";

vi.mock("../shell/bridge", () => ({
  invoke: vi.fn(),
  pluginCmd: (c: string, o: string) => `plugin:${c}|${o}`,
}));

const clip = (id: string, title: string, targetPath = `/music/${id}.mp3`): Item => ({
  id,
  tabId: "general",
  type: "audio",
  title,
  targetPath,
  x: 0,
  y: 0,
  w: 1,
  h: 1,
});
const songA = clip("a", "Song A");
const songB = clip("b", "Song B");

// A small stand-in for the web view's media element: play and pause change
// `paused` and fire their events; `play` answers with `nextPlay` when set.
const playingElements = new WeakSet<HTMLMediaElement>();
let nextPlay: (() => Promise<void>) | null = null;
let elements: HTMLMediaElement[] = [];

// The local-file scheme as fetch sees it, and blob addresses that name the
// file they were read from. `nextFetch` answers the next read when set.
const blobSources = new WeakMap<Blob, string>();
let nextFetch: ((url: string) => Promise<Response>) | null = null;
const fetchClip = vi.fn((url: string) => {
  const answer = nextFetch;
  nextFetch = null;
  if (answer) return answer(url);
  const blob = new Blob(["clip"]);
  blobSources.set(blob, url);
  return Promise.resolve({
    ok: true,
    status: 200,
    headers: new Headers({ "Content-Length": "4" }),
    blob: () => Promise.resolve(blob),
  } as unknown as Response);
});
const revoked: string[] = [];
const clipSrc = (path: string) => `blob:${convertFileSrc(path)}`;
const pausedDescriptor = Object.getOwnPropertyDescriptor(HTMLMediaElement.prototype, "paused");

beforeEach(() => {
  vi.clearAllMocks();
  vi.useFakeTimers();
  window.localStorage.clear();
  fakeHost();
  nextPlay = null;
  nextFetch = null;
  elements = [];
  revoked.length = 0;
  vi.stubGlobal("fetch", fetchClip);
  URL.createObjectURL = (blob: Blob) => `blob:${blobSources.get(blob) ?? "?"}`;
  URL.revokeObjectURL = (url: string) => void revoked.push(url);
  Object.defineProperty(HTMLMediaElement.prototype, "paused", {
    configurable: true,
    get(this: HTMLMediaElement) {
      return !playingElements.has(this);
    },
  });
  vi.spyOn(HTMLMediaElement.prototype, "play").mockImplementation(function (
    this: HTMLMediaElement,
  ) {
    if (!elements.includes(this)) elements.push(this);
    const answer = nextPlay;
    nextPlay = null;
    if (answer) return answer();
    if (!playingElements.has(this)) {
      playingElements.add(this);
      this.dispatchEvent(new Event("play"));
    }
    return Promise.resolve();
  });
  vi.spyOn(HTMLMediaElement.prototype, "pause").mockImplementation(function (
    this: HTMLMediaElement,
  ) {
    if (playingElements.delete(this)) this.dispatchEvent(new Event("pause"));
  });
  vi.spyOn(HTMLMediaElement.prototype, "load").mockImplementation(() => undefined);
  vi.spyOn(console, "error").mockImplementation(() => undefined);
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
  if (pausedDescriptor)
    Object.defineProperty(HTMLMediaElement.prototype, "paused", pausedDescriptor);
});

// Lets the read of a clip and the start of its playback run their course.
const flush = async () => {
  for (let i = 0; i < 5; i++) await act(async () => {});
};

function renderBoard(items: Item[] = [songA, songB]) {
  const showHud = vi.fn();
  const onContextMenu = vi.fn();
  const view = render(
    <AudioPreviewProvider showHud={showHud}>
      {items.map((item) => (
        <div key={item.id} data-testid={`card-${item.id}`}>
          <AudioWidget item={item} isEditMode={false} isBrokenLink={false} />
        </div>
      ))}
      <AudioPreviewPlayer onContextMenu={onContextMenu} />
    </AudioPreviewProvider>,
  );
  return { ...view, showHud, onContextMenu };
}

const bar = () => screen.queryByRole("region", { name: "Audio Preview Player" });
const widgetButton = (id: string) =>
  screen.getByTestId(`card-${id}`).querySelector("button") as HTMLButtonElement;
const audioElement = () => elements[elements.length - 1];

async function press(element: HTMLElement) {
  fireEvent.click(element);
  await flush();
}

describe("player bar", () => {
  it("plays a widget's clip, replaces it with another, pauses, resumes and closes", async () => {
    const { onContextMenu } = renderBoard();
    expect(bar()).toBeNull();

    await press(widgetButton("a"));
    expect(bar()).toHaveClass("visible");
    expect(screen.getByTitle("Song A")).toHaveClass("audio-player-title");
    expect(audioElement().getAttribute("src")).toBe(clipSrc("/music/a.mp3"));
    expect(widgetButton("a")).toHaveAccessibleName("Pause Audio");
    expect(screen.getByRole("button", { name: "Pause" })).toHaveClass("playing");

    // The second widget takes over the one element.
    await press(widgetButton("b"));
    expect(screen.getByTitle("Song B")).toBeInTheDocument();
    expect(screen.queryByTitle("Song A")).toBeNull();
    expect(new Set(elements).size).toBe(1);
    expect(audioElement().getAttribute("src")).toBe(clipSrc("/music/b.mp3"));
    expect(revoked).toEqual([clipSrc("/music/a.mp3")]);
    expect(widgetButton("a")).toHaveAccessibleName("Preview Audio");
    expect(widgetButton("b")).toHaveAccessibleName("Pause Audio");

    fireEvent.contextMenu(bar() as HTMLElement);
    expect(onContextMenu).toHaveBeenCalledWith(expect.anything(), songB);

    // Pausing keeps the bar for 10 s; resuming within them cancels the hide.
    await press(screen.getByRole("button", { name: "Pause" }));
    expect(audioElement().paused).toBe(true);
    expect(screen.getByRole("button", { name: "Play" })).not.toHaveClass("playing");
    act(() => vi.advanceTimersByTime(9_000));
    expect(bar()).toHaveClass("visible");
    await press(widgetButton("b"));
    expect(audioElement().paused).toBe(false);
    act(() => vi.advanceTimersByTime(5_000));
    expect(bar()).toHaveClass("visible");

    // A pause hides the bar 10 s later; the clip stays for a new start.
    await press(widgetButton("b"));
    act(() => vi.advanceTimersByTime(10_000));
    expect(bar()).not.toHaveClass("visible");
    expect(screen.getByTitle("Song B")).toBeInTheDocument();

    await press(screen.getByRole("button", { name: "Close audio player" }));
    expect(bar()).toBeNull();
    expect(audioElement().hasAttribute("src")).toBe(false);
    expect(revoked).toEqual([clipSrc("/music/a.mp3"), clipSrc("/music/b.mp3")]);
  });

  it.each([
    ["a quoted upper-case path", '"/music/Old Song.MP3"', null],
    ["a non-audio file", "/music/tune.mid", "Unsupported audio format"],
    ["no path", "  ", "No audio file path specified"],
  ])("with %s", async (_, targetPath, toast) => {
    const { showHud } = renderBoard([clip("c", "Clip", targetPath)]);
    await press(widgetButton("c"));
    if (toast === null) {
      expect(bar()).toHaveClass("visible");
      expect(audioElement().getAttribute("src")).toBe(clipSrc("/music/Old Song.MP3"));
      expect(showHud).not.toHaveBeenCalled();
    } else {
      expect(bar()).toBeNull();
      expect(showHud).toHaveBeenCalledWith(toast, "AlertCircle");
    }
  });

  it.each(["durationchange", "timeupdate"])(
    "shows the clip's length once known, also when it comes after the metadata (%s)",
    async (event) => {
      renderBoard();
      await press(widgetButton("a"));
      const el = audioElement();
      let duration = 0;
      Object.defineProperty(el, "duration", { configurable: true, get: () => duration });
      act(() => {
        el.dispatchEvent(new Event("loadedmetadata"));
      });
      expect(screen.getByText("00:00", { selector: ".duration-time" })).toBeInTheDocument();
      duration = 201.5;
      act(() => {
        el.dispatchEvent(new Event(event));
      });
      expect(screen.getByText("03:21", { selector: ".duration-time" })).toBeInTheDocument();
    },
  );

  it("mutes and restores the volume of its first drawing, or 0.8 after a slide to 0", async () => {
    window.localStorage.setItem(VOLUME_KEY, "0.5");
    renderBoard();
    await press(widgetButton("a"));
    const slider = screen.getByRole("slider", { name: "Volume slider" });
    const mute = screen.getByRole("button", { name: "Toggle mute" });
    expect(slider).toHaveAttribute("title", "Volume: 50%");

    fireEvent.change(slider, { target: { value: "0" } });
    expect(mute).toHaveAttribute("title", "Unmute");
    await press(mute);
    expect(slider).toHaveValue("0.5");

    fireEvent.change(slider, { target: { value: "0.3" } });
    await press(mute);
    expect(slider).toHaveValue("0");
    expect(audioElement().volume).toBe(0);
    await press(mute);
    expect(slider).toHaveValue("0.3");
    expect(window.localStorage.getItem(VOLUME_KEY)).toBe("0.3");
  });
});

describe("stored volume and loop", () => {
  it("starts at 0.8 without loop, stores changes and reads them back", async () => {
    const first = renderHook(() => useAudioPreview({ showHud: vi.fn() }));
    expect(first.result.current.volume).toBe(0.8);
    expect(first.result.current.isLoop).toBe(false);
    act(() => first.result.current.setVolume(0.35));
    act(() => first.result.current.toggleLoop());
    expect(window.localStorage.getItem(VOLUME_KEY)).toBe("0.35");
    expect(window.localStorage.getItem(LOOP_KEY)).toBe("true");
    first.unmount();

    const second = renderHook(() => useAudioPreview({ showHud: vi.fn() }));
    expect(second.result.current.volume).toBe(0.35);
    expect(second.result.current.isLoop).toBe(true);
    act(() => second.result.current.playAudio(songA));
    await flush();
    expect(audioElement().volume).toBe(0.35);
    expect(audioElement().loop).toBe(true);
    act(() => second.result.current.toggleLoop());
    expect(window.localStorage.getItem(LOOP_KEY)).toBe("false");
    expect(audioElement().loop).toBe(false);
  });

  it.each([
    ["0.5", 0.5],
    ["7", 1],
    ["-1", 0],
    ["loud", 0.8],
    ["", 0.8],
  ])("reads the stored volume %j as %d", (stored, volume) => {
    window.localStorage.setItem(VOLUME_KEY, stored);
    window.localStorage.setItem(LOOP_KEY, "TRUE");
    const { result } = renderHook(() => useAudioPreview({ showHud: vi.fn() }));
    expect(result.current.volume).toBe(volume);
    expect(result.current.isLoop).toBe(false);
  });

  it("clamps a volume set out of range", () => {
    const { result } = renderHook(() => useAudioPreview({ showHud: vi.fn() }));
    act(() => result.current.setVolume(1.5));
    expect(result.current.volume).toBe(1);
    expect(window.localStorage.getItem(VOLUME_KEY)).toBe("1");
  });
});

describe("window hidden by the shortcut or the tray", () => {
  it("fades a playing clip out over 150 ms, pauses it and keeps the stored volume", async () => {
    const { result } = renderHook(() => useAudioPreview({ showHud: vi.fn() }));
    await flush();
    act(() => result.current.playAudio(songA));
    await flush();
    const el = audioElement();
    emitHostEvent("window-hidden");
    act(() => vi.advanceTimersByTime(75));
    expect(el.volume).toBeCloseTo(0.4);
    expect(el.paused).toBe(false);
    // A second hide during the fade must not take the lowered volume as its own.
    emitHostEvent("window-hidden");
    act(() => vi.advanceTimersByTime(75));
    expect(el.paused).toBe(true);
    expect(el.volume).toBe(0.8);
    expect(result.current.isPlaying).toBe(false);
    expect(result.current.volume).toBe(0.8);
    expect(window.localStorage.getItem(VOLUME_KEY)).toBeNull();
    expect(result.current.isPlayerVisible).toBe(true);
    act(() => vi.advanceTimersByTime(10_000));
    expect(result.current.isPlayerVisible).toBe(false);
    // Showing the window again does not resume the clip.
    emitHostEvent("window-visible");
    expect(el.paused).toBe(true);
  });

  it("leaves a paused clip alone", async () => {
    const { result } = renderHook(() => useAudioPreview({ showHud: vi.fn() }));
    await flush();
    act(() => result.current.playAudio(songA));
    await flush();
    act(() => result.current.togglePlay());
    const pauses = vi.mocked(HTMLMediaElement.prototype.pause).mock.calls.length;
    emitHostEvent("window-hidden");
    act(() => vi.advanceTimersByTime(200));
    expect(HTMLMediaElement.prototype.pause).toHaveBeenCalledTimes(pauses);
    expect(audioElement().volume).toBe(0.8);
  });
});

describe("failures", () => {
  it("shows the playback error and keeps the bar with its clip", async () => {
    const { showHud } = renderBoard();
    nextPlay = () => Promise.reject(new Error("denied"));
    await press(widgetButton("a"));
    expect(showHud).toHaveBeenCalledWith("Playback failed: denied", "AlertCircle");
    expect(bar()).toHaveClass("visible");
    expect(screen.getByTitle("Song A")).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Play" })).toBeInTheDocument();

    // The play button tries again and reports its own failure.
    nextPlay = () => Promise.reject(new Error("still denied"));
    await press(screen.getByRole("button", { name: "Play" }));
    expect(showHud).toHaveBeenLastCalledWith("Failed to play audio file", "AlertCircle");
    await press(screen.getByRole("button", { name: "Play" }));
    expect(screen.getByRole("button", { name: "Pause" })).toBeInTheDocument();
  });

  it("says Unknown error for a failure without a message", async () => {
    const { showHud } = renderBoard();
    nextPlay = () => Promise.reject(undefined);
    await press(widgetButton("a"));
    expect(showHud).toHaveBeenCalledWith("Playback failed: Unknown error", "AlertCircle");
  });

  // A bar left up after a failure would cover the sidebar's buttons for good:
  // it hides 10 s after one, as after a pause.
  const hidesTenSecondsLater = () => {
    act(() => vi.advanceTimersByTime(9_000));
    expect(bar()).toHaveClass("visible");
    act(() => vi.advanceTimersByTime(1_000));
    expect(bar()).not.toHaveClass("visible");
  };

  it("reports a clip the web view cannot play", async () => {
    const { showHud } = renderBoard();
    await press(widgetButton("a"));
    act(() => {
      audioElement().dispatchEvent(new Event("error"));
    });
    expect(showHud).toHaveBeenCalledWith(CLIP_PROBLEM_TEXTS["not-audio"], "AlertCircle");
    expect(screen.getByRole("button", { name: "Play" })).toBeInTheDocument();
    hidesTenSecondsLater();
  });

  const answer = (response: Partial<Response>) => () => {
    nextFetch = () => Promise.resolve({ headers: new Headers(), ...response } as Response);
  };
  // The host's answer on whether the clip's file is still there.
  const fileThere = (there: boolean | "unknown") => () => {
    if (there !== "unknown") {
      fakeHost({ check_paths_exist: ({ paths }) => ({ [(paths as string[])[0]]: there }) });
    }
    nextFetch = () => Promise.reject(new TypeError("Load failed"));
  };
  it.each([
    [
      "a refused start",
      () => {
        nextPlay = () => Promise.reject(new Error("denied"));
      },
      "Playback failed: denied",
    ],
    [
      "a start the player refuses as not decodable",
      () => {
        nextPlay = () => Promise.reject(new DOMException("not supported", "NotSupportedError"));
      },
      CLIP_PROBLEM_TEXTS["not-audio"],
    ],
    ["a file that is gone", fileThere(false), CLIP_PROBLEM_TEXTS.gone],
    ["a file that is there but cannot be read", fileThere(true), CLIP_PROBLEM_TEXTS.unreadable],
    [
      "a file that cannot be read when the host cannot say why",
      fileThere("unknown"),
      CLIP_PROBLEM_TEXTS.unreadable,
    ],
    [
      "a refused address",
      () => {
        fakeHost({ check_paths_exist: () => ({}) });
        answer({ ok: false, status: 404 })();
      },
      CLIP_PROBLEM_TEXTS.gone,
    ],
    [
      "a clip too large to preview",
      answer({
        ok: true,
        status: 200,
        headers: new Headers({ "Content-Length": String(MAX_CLIP_BYTES + 1) }),
        body: null,
      }),
      CLIP_PROBLEM_TEXTS["too-large"],
    ],
    [
      "an empty file",
      answer({
        ok: true,
        status: 200,
        headers: new Headers({ "Content-Length": "0" }),
        blob: () => Promise.resolve(new Blob([])),
      }),
      CLIP_PROBLEM_TEXTS["not-audio"],
    ],
  ])("hides the bar 10 s after %s", async (_, prepare, toast) => {
    const { showHud } = renderBoard();
    prepare();
    await press(widgetButton("a"));
    expect(showHud).toHaveBeenCalledWith(toast, "AlertCircle");
    expect(screen.getByRole("button", { name: "Play" })).toBeInTheDocument();
    hidesTenSecondsLater();
  });

  it("reads a clip that could not be read again when Play is pressed", async () => {
    renderBoard();
    nextFetch = () => Promise.reject(new TypeError("Load failed"));
    await press(widgetButton("a"));
    expect(audioElement()).toBeUndefined();
    await press(screen.getByRole("button", { name: "Play" }));
    expect(audioElement().getAttribute("src")).toBe(clipSrc("/music/a.mp3"));
    expect(screen.getByRole("button", { name: "Pause" })).toBeInTheDocument();
  });

  it("starts a clip still being read only if it was not paused or closed meanwhile", async () => {
    renderBoard();
    let arrive: () => void = () => undefined;
    const read = (url: string) =>
      new Promise<Response>((resolve) => {
        arrive = () => {
          const blob = new Blob(["clip"]);
          blobSources.set(blob, url);
          resolve({
            ok: true,
            headers: new Headers(),
            blob: () => Promise.resolve(blob),
          } as Response);
        };
      });

    nextFetch = read;
    await press(widgetButton("a"));
    await press(screen.getByRole("button", { name: "Pause" }));
    arrive();
    await flush();
    expect(audioElement()).toBeUndefined();
    expect(screen.getByRole("button", { name: "Play" })).toBeInTheDocument();
    await press(screen.getByRole("button", { name: "Play" }));
    expect(audioElement().getAttribute("src")).toBe(clipSrc("/music/a.mp3"));
    expect(audioElement().paused).toBe(false);

    nextFetch = read;
    await press(widgetButton("b"));
    await press(screen.getByRole("button", { name: "Close audio player" }));
    arrive();
    await flush();
    expect(audioElement().hasAttribute("src")).toBe(false);
    expect(revoked).toEqual([clipSrc("/music/a.mp3"), clipSrc("/music/b.mp3")]);
  });

  it("does not report a start that a newer clip interrupted", async () => {
    const { showHud } = renderBoard();
    let interrupt: (error: Error) => void = () => undefined;
    nextPlay = () => new Promise((_, reject) => (interrupt = reject));
    await press(widgetButton("a"));
    await press(widgetButton("b"));
    interrupt(new Error("The play() request was interrupted by a new load request."));
    await flush();
    expect(showHud).not.toHaveBeenCalled();
    expect(screen.getByRole("button", { name: "Pause" })).toBeInTheDocument();
  });
});

describe("helpers", () => {
  it.each([
    [59.9, "00:59"],
    [61, "01:01"],
    [6000, "100:00"],
    [NaN, "00:00"],
    [-3, "00:00"],
    [Infinity, "00:00"],
  ])("formatTime(%d) is %j", (seconds, text) => {
    expect(formatTime(seconds)).toBe(text);
  });

  it.each([
    ["'C:\\Music\\A.FLAC'", true],
    ["/m/a.m4a", true],
    ["/m/a.mid", false],
    ["/m/mp3", false],
    ["", false],
  ])("isAudioPath(%j) is %j", (path, yes) => {
    expect(isAudioPath(path)).toBe(yes);
  });
});
