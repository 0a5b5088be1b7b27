// The item editor against a fake host: what a save hands over, the checks,
// the running-programs picker, the target check, and drops of files, links
// and text.
import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { emitHostEvent, fakeHost, hostCalls, type HostHandler } from "../shared/testHost";
import type { Item, Profile } from "../data/profiles";
import ItemEditorDialog, { type ItemEditorDialogProps } from "./ItemEditorDialog";
import { LAST_COLOR_FORMAT_KEY } from "./itemRecord";

vi.mock("../shell/bridge", () => ({
  invoke: vi.fn(),
  pluginCmd: (c: string, o: string) => `plugin:${c}|${o}`,
}));

const profiles: Profile[] = [{ id: "p1", name: "Home", tabs: [], items: [] }];

const apps = [
  { process_name: "gedit", title: "notes.txt - gedit", exe_path: "/usr/bin/gedit" },
  { process_name: "Viewer.exe", title: "", exe_path: "Viewer.exe" },
];

function host(handlers: Record<string, HostHandler> = {}) {
  fakeHost({
    get_running_applications: () => apps,
    check_paths_exist: ({ paths }) =>
      Object.fromEntries((paths as string[]).map((p) => [p, !p.includes("missing")])),
    is_directory: ({ path }) => !String(path).includes("."),
    "plugin:dialog|message": () => null,
    "plugin:dialog|confirm": () => true,
    ...handlers,
  });
}

function open(props: Partial<ItemEditorDialogProps> = {}) {
  const onSave = vi.fn<(item: Item) => void>();
  const onCancel = vi.fn();
  const onDelete = vi.fn();
  render(
    <ItemEditorDialog
      tabId="tab_a"
      profiles={profiles}
      onSave={onSave}
      onCancel={onCancel}
      onDelete={onDelete}
      {...props}
    />,
  );
  return { onSave, onCancel, onDelete };
}

const field = (id: string) => screen.getByTestId(id) as HTMLInputElement;
const select = (id: string) => screen.getByTestId(id) as HTMLSelectElement;
const type = (id: string, value: string) => fireEvent.change(field(id), { target: { value } });
const settle = () => act(() => new Promise((r) => setTimeout(r, 0)));
const saved = (onSave: ReturnType<typeof open>["onSave"]) => onSave.mock.calls.at(-1)?.[0];

beforeEach(() => {
  vi.clearAllMocks();
  localStorage.clear();
  host();
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe("the item editor", () => {
  it("fills a program widget from a running program and saves it at its cell", async () => {
    const { onSave } = open({ initialPos: { x: 3, y: 1 }, defaultWidgetWidth: 2 });
    expect(screen.getByText("Add New Item")).toBeInTheDocument();
    const picker = select("running-app-picker");
    await waitFor(() => expect(picker.options).toHaveLength(3));
    expect(picker.options[1].text).toBe("gedit (notes.txt - gedit)");
    expect(picker.options[2].text).toBe("Viewer.exe");
    fireEvent.change(picker, { target: { value: "/usr/bin/gedit" } });
    expect(field("target-path").value).toBe("/usr/bin/gedit");
    expect(field("item-title").value).toBe("notes.txt - gedit");
    expect(picker.options[0].text).toBe("✓ APPLIED: gedit");
    expect(field("target-path")).toHaveClass("highlight-applied");
    fireEvent.click(screen.getByTestId("item-save"));
    expect(saved(onSave)).toMatchObject({
      type: "app",
      title: "notes.txt - gedit",
      targetPath: "/usr/bin/gedit",
      tabId: "tab_a",
      x: 3,
      y: 1,
      w: 2,
      h: 1,
    });
    await settle();
  });

  it("names a picked program without a window title by its file name", async () => {
    open();
    const picker = select("running-app-picker");
    await waitFor(() => expect(picker.options).toHaveLength(3));
    fireEvent.change(picker, { target: { value: "Viewer.exe" } });
    expect(field("target-path").value).toBe("Viewer.exe");
    expect(field("item-title").value).toBe("Viewer");
  });

  it("refuses a widget with nothing to show, saying why", async () => {
    const { onSave } = open();
    fireEvent.change(field("icon-type"), { target: { value: "none" } });
    fireEvent.click(screen.getByTestId("item-save"));
    fireEvent.change(field("item-type"), { target: { value: "text" } });
    fireEvent.click(screen.getByTestId("item-save"));
    await settle();
    expect(onSave).not.toHaveBeenCalled();
    expect(hostCalls("plugin:dialog|message").map((a) => a.message)).toEqual([
      "Title is required when Icon is set to None.",
      "Text Content or Title is required.",
    ]);
  });

  it("saves a text size typed beyond its input's range, and refuses one of 0", async () => {
    const { onSave } = open();
    fireEvent.change(field("item-type"), { target: { value: "text" } });
    type("item-text", "note");
    expect(field("text-size")).toMatchObject({ min: "8", max: "72" });
    type("text-size", "0");
    fireEvent.click(screen.getByTestId("item-save"));
    await settle();
    expect(onSave).not.toHaveBeenCalled();
    expect(hostCalls("plugin:dialog|message")[0]?.message).toBe(
      "Text size must be a number greater than 0.",
    );
    type("text-size", "100");
    fireEvent.click(screen.getByTestId("item-save"));
    expect(saved(onSave)?.fontSize).toBe(100);
  });

  it("edits a widget in place and deletes it without asking", () => {
    const item: Item = {
      id: "w1",
      tabId: "t",
      type: "url",
      title: "Site",
      targetPath: "https://a.b",
      x: 1,
      y: 2,
      w: 3,
      h: 1,
    };
    const { onSave, onDelete } = open({ initialItem: item });
    expect(screen.getByText("Edit Item")).toBeInTheDocument();
    type("item-url", "https://c.d");
    fireEvent.click(screen.getByTestId("item-save"));
    expect(saved(onSave)).toMatchObject({ id: "w1", tabId: "t", targetPath: "https://c.d", x: 1 });
    fireEvent.click(screen.getByTestId("item-delete"));
    expect(onDelete).toHaveBeenCalledWith("w1");
    expect(hostCalls("plugin:dialog|confirm")).toEqual([]);
  });

  it("never calls a bare program name missing, but does a missing folder", async () => {
    open();
    type("target-path", "gedit");
    await settle();
    expect(screen.queryByTestId("path-not-found")).toBeNull();
    fireEvent.change(field("item-type"), { target: { value: "folder" } });
    type("target-path", "/home/missing");
    expect(await screen.findByTestId("path-not-found")).toHaveTextContent(
      "File or folder not found",
    );
    type("target-path", "/home/me");
    await waitFor(() => expect(screen.queryByTestId("path-not-found")).toBeNull());
  });

  it("drops the answer of an older existence check", async () => {
    const answers: ((value: Record<string, boolean>) => void)[] = [];
    host({ check_paths_exist: () => new Promise((resolve) => answers.push(resolve)) });
    open();
    fireEvent.change(field("item-type"), { target: { value: "folder" } });
    type("target-path", "/old");
    type("target-path", "/new");
    await waitFor(() => expect(answers).toHaveLength(2));
    await act(async () => answers[1]({ "/new": true }));
    await act(async () => answers[0]({ "/old": false }));
    expect(screen.queryByTestId("path-not-found")).toBeNull();
  });

  it("shows the running programs of the latest request only", async () => {
    const answers: ((value: unknown) => void)[] = [];
    host({ get_running_applications: () => new Promise((resolve) => answers.push(resolve)) });
    open();
    await waitFor(() => expect(answers).toHaveLength(1));
    fireEvent.change(field("item-type"), { target: { value: "url" } });
    fireEvent.change(field("item-type"), { target: { value: "app" } });
    await waitFor(() => expect(answers).toHaveLength(2));
    await act(async () => answers[1]([apps[0]]));
    await act(async () => answers[0](apps));
    expect(select("running-app-picker").options).toHaveLength(2);
  });

  it("remembers the last clipboard format for the next colour widget", () => {
    open();
    fireEvent.change(field("item-type"), { target: { value: "color" } });
    fireEvent.change(field("color-format"), { target: { value: "css-hsl" } });
    expect(localStorage.getItem(LAST_COLOR_FORMAT_KEY)).toBe("css-hsl");
  });

  it("dims the hide toggle of an inline-edited text widget", () => {
    open();
    fireEvent.change(field("item-type"), { target: { value: "text" } });
    fireEvent.change(field("text-action"), { target: { value: "edit" } });
    expect(field("close-after-action")).toBeDisabled();
    expect(field("close-after-action").closest(".hide-after-action")).toHaveClass("inactive");
  });
});

describe("drops on the item editor", () => {
  const dropFiles = async (paths: string[]) => {
    await waitFor(() =>
      expect(hostCalls("plugin:event|listen")).toContainEqual({ event: "drag-drop" }),
    );
    emitHostEvent("drag-drop", { paths, position: { x: 5, y: 5 } });
    await settle();
  };

  it("turns a dropped song into an audio widget named after it, using the first file", async () => {
    open();
    await dropFiles(["/music/Song.MP3", "/other/a.png", "/third"]);
    expect(field("item-type").value).toBe("audio");
    expect(field("target-path").value).toBe("/music/Song.MP3");
    expect(field("item-title").value).toBe("Song");
    expect(field("click-action").value).toBe("open");
    expect(hostCalls("is_directory")).toEqual([{ path: "/music/Song.MP3" }]);
  });

  it("asks before replacing a typed title; Cancel keeps it while the target changes", async () => {
    host({ "plugin:dialog|confirm": () => false });
    open();
    type("item-title", "Mine");
    await dropFiles(["/home/me/Projects"]);
    expect(hostCalls("plugin:dialog|confirm")).toEqual([
      { message: 'Replace the title with "Projects"?', title: "Auto-fill Title", kind: "info" },
    ]);
    expect(field("item-title").value).toBe("Mine");
    expect(field("item-type").value).toBe("folder");
    expect(field("target-path").value).toBe("/home/me/Projects");
  });

  it("asks nothing when the title already is the file's name", async () => {
    open();
    type("item-title", "Projects");
    await dropFiles(["/home/me/Projects"]);
    expect(hostCalls("plugin:dialog|confirm")).toEqual([]);
  });

  it("stops listening when it closes", async () => {
    const { unmount } = render(<ItemEditorDialog tabId="t" onSave={vi.fn()} onCancel={vi.fn()} />);
    await waitFor(() => expect(hostCalls("plugin:event|listen")).toHaveLength(1));
    unmount();
    expect(hostCalls("plugin:event|unlisten")).toEqual([{ event: "drag-drop" }]);
  });

  const dropData = (data: Record<string, string>) => {
    const transfer = {
      types: Object.keys(data),
      getData: (t: string) => data[t] ?? "",
      dropEffect: "none",
    };
    fireEvent.drop(screen.getByRole("dialog"), { dataTransfer: transfer });
  };

  it("takes a dragged link with its text, and a picture's address", async () => {
    open();
    dropData({ "text/uri-list": "https://example.com/", "text/html": '<a href="x">Example</a>' });
    expect(field("item-type").value).toBe("url");
    expect(field("item-url").value).toBe("https://example.com/");
    expect(field("item-title").value).toBe("Example");
    dropData({ "text/html": '<img src="https://a.b/cat.webp" alt="Cat">' });
    expect(field("item-type").value).toBe("image");
    expect(field("target-path").value).toBe("https://a.b/cat.webp");
    expect(field("item-title").value).toBe("Example");
    await settle();
  });

  it("never takes a script link as a target", () => {
    open();
    fireEvent.change(field("item-type"), { target: { value: "url" } });
    dropData({ "text/uri-list": "javascript:alert(1)", "text/plain": "javascript:alert(1)" });
    expect(field("item-url").value).toBe("");
    type("item-title", "x");
    type("item-url", "javascript:alert(1)");
    fireEvent.click(screen.getByTestId("item-save"));
    expect(hostCalls("plugin:dialog|message")[0]?.message).toMatch(/cannot be a widget's target/);
  });

  it("keeps a dragged mail link and saves it unchanged", () => {
    const { onSave } = open();
    dropData({
      "text/uri-list": "mailto:someone@example.com",
      "text/html": '<a href="x">Mail</a>',
    });
    expect(field("item-type").value).toBe("url");
    fireEvent.click(screen.getByTestId("item-save"));
    expect(saved(onSave)).toMatchObject({
      type: "url",
      title: "Mail",
      targetPath: "mailto:someone@example.com",
    });
  });

  it("puts dropped text into a text widget only", () => {
    open();
    dropData({ "text/plain": "hello there" });
    expect(field("item-type").value).toBe("app");
    fireEvent.change(field("item-type"), { target: { value: "text" } });
    dropData({ "text/plain": "hello there" });
    expect(field("item-text").value).toBe("hello there");
  });
});
