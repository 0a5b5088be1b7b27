import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { beforeEach, describe, expect, it, vi } from "vitest";
import type { Item } from "../../data/profiles";
import { convertFileSrc } from "../../shell/asset";
import { AudioPreviewContext, type AudioPreviewState } from "../audioPreviewContext";
import { GridConfigContext } from "../gridContext";
import { normalizeGridConfig } from "../grid";
import { Icon } from "../../shared/icons";
import { emitHostEvent, fakeHost, hostCalls } from "../../shared/testHost";
import { WidgetBody } from "./WidgetBody";
import { appIconCache } from "../appIcons";

vi.mock("../../shell/bridge", () => ({
  invoke: vi.fn(),
  pluginCmd: (c: string, o: string) => `plugin:${c}|${o}`,
}));

const ICON = "data:image/png;base64,iVBORw0KGgo=";

const widget = (fields: Partial<Item>): Item => ({
  id: "w1",
  tabId: "general",
  type: "app",
  title: "Editor",
  x: 0,
  y: 0,
  w: 1,
  h: 1,
  ...fields,
});

function renderBody(
  item: Item,
  options: { isEditMode?: boolean; isBrokenLink?: boolean; onUpdateItem?: (i: Item) => void } = {},
) {
  return render(
    <WidgetBody
      item={item}
      isEditMode={options.isEditMode ?? false}
      isBrokenLink={options.isBrokenLink ?? false}
      onUpdateItem={options.onUpdateItem}
    />,
  );
}

const glyph = (container: HTMLElement) =>
  [...(container.querySelector("svg")?.classList ?? [])].find((c) => c !== "lucide") ?? null;

beforeEach(() => {
  vi.clearAllMocks();
  appIconCache.clear();
  fakeHost({
    get_app_icon: ({ path }) => {
      if (path === "/opt/editor/bin") return ICON;
      throw `Failed to get icon for path: ${String(path)}`;
    },
  });
});

describe("icon and title widgets", () => {
  it.each<[Item["type"], string]>([
    ["app", "lucide-monitor-play"],
    ["folder", "lucide-folder-open"],
    ["url", "lucide-globe"],
    ["action", "lucide-layers"],
  ])("a %s widget shows its default icon and its title", (type, icon) => {
    const { container } = renderBody(widget({ type, targetPath: "" }));
    expect(glyph(container)).toBe(icon);
    const title = screen.getByText("Editor");
    expect(title).toHaveClass("item-title", "wrap");
    expect(title).toHaveStyle({ fontSize: "13px" });
    expect(container.firstElementChild).toHaveClass("item-content", "flex-center");
  });

  it("sizes icon and title from the grid it is on", () => {
    const { container } = render(
      <GridConfigContext.Provider value={normalizeGridConfig({ slotSize: 48, gap: 8 })}>
        <WidgetBody
          item={widget({ type: "action", w: 4, iconPosition: "beside", titleWrap: "nowrap" })}
          isEditMode={false}
          isBrokenLink={false}
        />
      </GridConfigContext.Provider>,
    );
    expect(container.querySelector("svg")).toHaveAttribute("width", "22");
    const title = screen.getByText("Editor");
    expect(title).toHaveStyle({ fontSize: "11px" });
    expect(title).not.toHaveClass("wrap");
    expect(container.firstElementChild).toHaveClass("layout-beside");
  });

  it("shows a program's own icon once the host answers, and caches it", async () => {
    const item = widget({ targetPath: '"/opt/editor/bin"' });
    const { container, unmount } = renderBody(item);
    expect(glyph(container)).toBe("lucide-monitor-play");
    const img = await screen.findByRole("img", { name: "Editor" });
    expect(img).toHaveAttribute("src", ICON);
    expect(img).toHaveClass("app-native-icon");
    expect(img).not.toHaveClass("grayscale-icon");
    expect(img).toHaveAttribute("width", "30");
    expect(hostCalls("get_app_icon")).toEqual([{ path: "/opt/editor/bin" }]);
    unmount();

    // Mounted later, the same path shows the cached icon at once.
    renderBody(widget({ id: "w2", targetPath: "/opt/editor/bin", grayscaleIcon: true }));
    expect(screen.getByRole("img", { name: "Editor" })).toHaveClass("grayscale-icon");
    expect(hostCalls("get_app_icon")).toHaveLength(1);
  });

  it("keeps the default icon when the host has none, and asks again next time", async () => {
    const item = widget({ targetPath: "/missing/tool" });
    const first = renderBody(item);
    await waitFor(() => expect(hostCalls("get_app_icon")).toHaveLength(1));
    expect(glyph(first.container)).toBe("lucide-monitor-play");
    first.unmount();
    renderBody(item);
    await waitFor(() => expect(hostCalls("get_app_icon")).toHaveLength(2));
  });

  it.each<[string, Partial<Item>]>([
    ["folders", { type: "folder", targetPath: "/opt/editor/bin" }],
    ["preset icons", { iconType: "preset", iconPreset: "Star", targetPath: "/opt/editor/bin" }],
    ["custom icons", { iconType: "custom", targetPath: "/opt/editor/bin" }],
    ["programs without a path", { targetPath: "  " }],
  ])("never fetches icons for %s", async (_, fields) => {
    renderBody(widget(fields));
    await act(async () => {});
    expect(hostCalls("get_app_icon")).toHaveLength(0);
  });

  it.each<[string, Partial<Item>, string | null]>([
    ["a preset", { iconType: "preset", iconPreset: "Star" }, "lucide-star"],
    [
      "an empty preset draws the default",
      { iconType: "preset", iconPreset: "" },
      "lucide-monitor-play",
    ],
    [
      "an unknown preset draws the help icon",
      { iconType: "preset", iconPreset: "Nope" },
      "lucide-circle-question-mark",
    ],
    ["custom without a file", { iconType: "custom" }, "lucide-monitor-play"],
    ["no icon", { iconType: "none" }, null],
  ])("draws %s", (_, fields, expected) => {
    const { container } = renderBody(widget(fields));
    expect(glyph(container)).toBe(expected);
  });

  it("draws a custom picture through the local-file address", () => {
    renderBody(
      widget({ iconType: "custom", customIconPath: ' "/home/me/icon.png" ', grayscaleIcon: true }),
    );
    const img = screen.getByRole("img", { name: "Editor" });
    expect(img).toHaveAttribute("src", convertFileSrc("/home/me/icon.png"));
    expect(img).toHaveClass("app-native-icon", "grayscale-icon");
    expect(img).toHaveAttribute("draggable", "false");
  });

  it("shows a cached program icon for a custom icon without a file", () => {
    appIconCache.set("/opt/editor/bin", ICON);
    renderBody(widget({ iconType: "custom", targetPath: "/opt/editor/bin" }));
    expect(screen.getByRole("img", { name: "Editor" })).toHaveAttribute("src", ICON);
  });

  it("leaves out a blank title", () => {
    const { container } = renderBody(widget({ title: "   ", iconPosition: "beside" }));
    expect(container.querySelector(".item-title")).toBeNull();
    expect(container.firstElementChild).toHaveClass("flex-center");
  });

  it("shows Unknown for a type it does not know", () => {
    renderBody(widget({ type: "gadget" as Item["type"] }));
    expect(screen.getByText("Unknown")).toBeInTheDocument();
  });
});

describe("text widget", () => {
  const note = widget({
    type: "text",
    title: "Note",
    textContent: "line one\nline two",
    fontSize: 15,
  });
  const startEditing = () => act(() => void window.dispatchEvent(new Event("edit-inline-w1")));

  it("shows its title and text", () => {
    const { container } = renderBody(note);
    expect(screen.getByRole("heading", { name: "Note" })).toHaveClass("text-title");
    const body = container.querySelector(".text-body");
    expect(body?.textContent).toBe("line one\nline two");
    expect(body).toHaveStyle({ fontSize: "15px" });
  });

  it("stores an edited text when the editor loses the focus", () => {
    const onUpdateItem = vi.fn();
    renderBody(note, { onUpdateItem });
    startEditing();
    const editor = screen.getByTestId("text-inline-editor");
    expect(editor).toHaveFocus();
    expect(editor).toHaveValue("line one\nline two");
    fireEvent.change(editor, { target: { value: "changed" } });
    fireEvent.blur(editor);
    expect(onUpdateItem).toHaveBeenCalledWith({ ...note, textContent: "changed" });
    expect(screen.queryByTestId("text-inline-editor")).toBeNull();
  });

  it("stores nothing when the text is left unchanged", () => {
    const onUpdateItem = vi.fn();
    renderBody(widget({ type: "text", title: "" }), { onUpdateItem });
    startEditing();
    fireEvent.blur(screen.getByTestId("text-inline-editor"));
    expect(onUpdateItem).not.toHaveBeenCalled();
  });

  it("does not edit in place in Edit Mode", () => {
    renderBody(note, { isEditMode: true });
    startEditing();
    expect(screen.queryByTestId("text-inline-editor")).toBeNull();
  });

  it("keeps clicks inside the editor from reaching the card", () => {
    const onCardClick = vi.fn();
    render(
      <div onClick={onCardClick} onContextMenu={onCardClick}>
        <WidgetBody item={note} isEditMode={false} isBrokenLink={false} />
      </div>,
    );
    startEditing();
    const editor = screen.getByTestId("text-inline-editor");
    fireEvent.click(editor);
    fireEvent.contextMenu(editor);
    expect(onCardClick).not.toHaveBeenCalled();
  });
});

describe("image widget", () => {
  const picture = widget({ type: "image", title: "Pic", targetPath: "'/home/me/a b.png'" });
  const element = () => screen.getByTestId("image-widget");
  const background = `url("${convertFileSrc("/home/me/a b.png")}")`;

  it("loads its picture while the window is shown and drops it when hidden", async () => {
    fakeHost({ "plugin:window|is_visible": () => false });
    renderBody({ ...picture, imageFit: "contain" });
    await act(async () => {});
    expect(element().style.backgroundImage).toBe("");
    emitHostEvent("window-visible");
    expect(element().style.backgroundImage).toBe(background);
    expect(element().style.backgroundSize).toBe("contain");
    emitHostEvent("window-hidden");
    expect(element().style.backgroundImage).toBe("");
  });

  it("shows its picture at once when the window is visible", async () => {
    renderBody({ ...picture, grayscaleIcon: true });
    await waitFor(() => expect(element().style.backgroundImage).toBe(background));
    expect(element()).toHaveClass("widget", "image-widget", "grayscale-image");
    expect(element().style.backgroundSize).toBe("cover");
  });

  it("preloads its picture while the window is hidden when asked to", async () => {
    fakeHost({ "plugin:window|is_visible": () => false });
    renderBody({ ...picture, preloadImage: true, imageFit: "fit-height" });
    expect(element().style.backgroundImage).toBe(background);
    expect(element().style.backgroundSize).toBe("auto 100%");
  });

  it("shows an image icon without a path", async () => {
    renderBody({ ...picture, targetPath: "", preloadImage: true });
    // The window's visibility answers after the first drawing.
    await act(async () => {});
    expect(element().querySelector("svg")).toHaveClass("widget-icon", "lucide-image");
  });

  it("opens the full-screen view on a double click, which does not reach the card", async () => {
    const opened = vi.fn();
    window.addEventListener("open-fullscreen-image", opened);
    const onCardDoubleClick = vi.fn();
    render(
      <div onDoubleClick={onCardDoubleClick}>
        <WidgetBody
          item={{ ...picture, preloadImage: true }}
          isEditMode={false}
          isBrokenLink={false}
        />
      </div>,
    );
    await act(async () => {});
    fireEvent.doubleClick(element());
    window.removeEventListener("open-fullscreen-image", opened);
    expect((opened.mock.calls[0][0] as CustomEvent).detail).toBe("/home/me/a b.png");
    expect(onCardDoubleClick).not.toHaveBeenCalled();
  });
});

describe("colour widget", () => {
  it.each<[string, Partial<Item>, boolean, string, string]>([
    [
      "translucent red",
      { colorValue: "#FF000080", title: "" },
      true,
      "#FF0000",
      "rgba(255, 0, 0, 0.502)",
    ],
    [
      "the same in rgba",
      { colorValue: "#FF000080", colorFormat: "rgba" },
      true,
      "rgba(255, 0, 0, 0.5)",
      "rgba(255, 0, 0, 0.502)",
    ],
    ["an opaque colour", { colorValue: "#00ff00" }, false, "#00FF00", "rgb(0, 255, 0)"],
    ["no colour", { colorValue: "" }, false, "#38BDF8", "rgb(56, 189, 248)"],
    ["text that is no colour", { colorValue: "blue" }, false, "#38BDF8", "rgb(56, 189, 248)"],
  ])("%s", (_, fields, checkerboard, value, fill) => {
    const { container } = renderBody(widget({ type: "color", title: "Brand", ...fields }));
    const swatch = screen.getByTestId("color-swatch");
    expect(swatch.classList.contains("lmx-checkerboard-bg")).toBe(checkerboard);
    expect((swatch.firstElementChild as HTMLElement).style.backgroundColor).toBe(fill);
    expect(screen.getByText(value)).toHaveAttribute("title", value);
    expect(container.querySelector(".color-widget-title")?.textContent ?? "").toBe(
      fields.title ?? "Brand",
    );
  });
});

describe("audio widget", () => {
  const clip = widget({ type: "audio", title: "Song", targetPath: "/music/a.mp3" });
  const preview = (state: Partial<AudioPreviewState> = {}): AudioPreviewState => ({
    activeAudioItem: null,
    isPlaying: false,
    currentTime: 0,
    duration: 0,
    volume: 0.8,
    isLoop: false,
    isPlayerVisible: false,
    playAudio: vi.fn(),
    togglePlay: vi.fn(),
    seek: vi.fn(),
    setVolume: vi.fn(),
    toggleLoop: vi.fn(),
    closePlayer: vi.fn(),
    fadeAndStop: vi.fn(),
    ...state,
  });
  const renderClip = (
    item: Item,
    state: AudioPreviewState,
    options: { isEditMode?: boolean; isBrokenLink?: boolean } = {},
  ) => {
    const onCardClick = vi.fn();
    const view = render(
      <AudioPreviewContext.Provider value={state}>
        <div onClick={onCardClick}>
          <WidgetBody
            item={item}
            isEditMode={options.isEditMode ?? false}
            isBrokenLink={options.isBrokenLink ?? false}
          />
        </div>
      </AudioPreviewContext.Provider>,
    );
    return { ...view, onCardClick };
  };

  it("previews the clip from its play button without running the click action", () => {
    const state = preview();
    const { container, onCardClick } = renderClip(clip, state);
    const music = glyph(render(<Icon name="Music" />).container);
    expect(glyph(container.querySelector(".audio-widget-icon-wrapper") as HTMLElement)).toBe(music);
    fireEvent.click(screen.getByRole("button", { name: "Preview Audio" }));
    expect(state.playAudio).toHaveBeenCalledWith(clip);
    expect(onCardClick).not.toHaveBeenCalled();
    expect(screen.getByText("Song")).toHaveClass("item-title");
  });

  it("shows the playing state for its own clip only", () => {
    const { container } = renderClip(clip, preview({ activeAudioItem: clip, isPlaying: true }));
    expect(container.querySelector(".audio-widget-content")).toHaveClass("is-playing");
    expect(screen.getByRole("button", { name: "Pause Audio" })).toHaveClass("playing");
  });

  it.each<[string, { isEditMode?: boolean; isBrokenLink?: boolean }]>([
    ["in Edit Mode", { isEditMode: true }],
    ["when the file is missing", { isBrokenLink: true }],
  ])("has no play button %s", (_, options) => {
    renderClip(clip, preview(), options);
    expect(screen.queryByRole("button")).toBeNull();
  });

  it("puts the button in the corner when there is no icon", () => {
    const { container } = renderClip({ ...clip, iconType: "none" }, preview());
    expect(container.querySelector(".audio-widget-content")).toHaveClass("has-no-icon");
    expect(screen.getByRole("button", { name: "Preview Audio" })).toHaveClass("no-icon-mode");
    expect(container.querySelector(".audio-widget-icon-wrapper")).toBeNull();
  });
});
