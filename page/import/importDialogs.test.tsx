// The import dialogs on their own, against a fake host.
import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Item } from "../data/profiles";
import { fakeHost, hostCalls } from "../shared/testHost";
import BatchImportDialog from "./BatchImportDialog";
import DeletePastedAssetDialog from "./DeletePastedAssetDialog";
import ImagePasteDialog from "./ImagePasteDialog";
import { buildTextItem, titleFromPath } from "./textItem";
import TextPasteDialog from "./TextPasteDialog";

vi.mock("../shell/bridge", () => ({
  invoke: vi.fn(),
  pluginCmd: (c: string, o: string) => `plugin:${c}|${o}`,
}));

beforeEach(() => {
  vi.clearAllMocks();
  fakeHost({
    delete_file_permanently: () => null,
    is_directory: ({ path }) => path === "/home/me/Music",
    "plugin:dialog|open": () => "/home/me/report.final.pdf",
  });
});
afterEach(() => vi.restoreAllMocks());

const escape = () => fireEvent.keyDown(window, { key: "Escape", code: "Escape" });
const button = (name: string | RegExp) => screen.getByRole("button", { name });
const type = (label: string, value: string) =>
  fireEvent.change(screen.getByLabelText(label), { target: { value } });

describe("ImagePasteDialog", () => {
  const PATH = "/cfg/pasted_images/LMX_Paste_1.png";
  const renderDialog = () => {
    const onSave = vi.fn();
    const onCancel = vi.fn();
    render(
      <ImagePasteDialog
        imagePath={PATH}
        initialGridPos={{ x: 2, y: 3 }}
        tabCols={6}
        tabId="tab1"
        onSave={onSave}
        onCancel={onCancel}
        defaultWidgetWidth={2}
      />,
    );
    return { onSave, onCancel };
  };

  it.each([
    ["Cancel", () => fireEvent.click(button("Cancel"))],
    ["Escape", escape],
    ["the close button", () => fireEvent.click(button("close"))],
  ])("deletes the saved picture when left with %s", async (_, leave) => {
    const { onSave, onCancel } = renderDialog();
    leave();
    await waitFor(() => expect(onCancel).toHaveBeenCalledTimes(1));
    expect(hostCalls("delete_file_permanently")).toEqual([{ path: PATH }]);
    expect(onSave).not.toHaveBeenCalled();
  });

  it("makes a pasted image widget once, keeping the file", () => {
    const { onSave, onCancel } = renderDialog();
    expect(screen.getByAltText("Clipboard Preview")).toHaveAttribute(
      "src",
      `lmx-asset://localhost/${encodeURIComponent(PATH)}`,
    );
    fireEvent.change(screen.getByPlaceholderText("e.g. Screenshot, Reference"), {
      target: { value: "   " },
    });
    type("Height", "abc");
    type("Start column", "-4");
    fireEvent.change(screen.getByDisplayValue("Cover (Fill slot, cropped)"), {
      target: { value: "contain" },
    });
    const add = button(/Add Widget/);
    fireEvent.click(add);
    fireEvent.click(add);
    escape();
    expect(onSave).toHaveBeenCalledTimes(1);
    expect(onSave.mock.calls[0][0]).toEqual({
      id: expect.stringMatching(/^item_\d+_[a-z0-9]{1,7}$/),
      tabId: "tab1",
      type: "image",
      title: "",
      targetPath: PATH,
      imageFit: "contain",
      clickAction: "open",
      x: 0,
      y: 3,
      w: 2,
      h: 1,
      isPastedAsset: true,
      preloadImage: true,
    });
    expect(onCancel).not.toHaveBeenCalled();
    expect(hostCalls("delete_file_permanently")).toEqual([]);
    expect(button("Cancel")).toBeDisabled();
  });

  it("closes even when the file cannot be deleted", async () => {
    fakeHost({ delete_file_permanently: () => Promise.reject("busy") });
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    const { onCancel } = renderDialog();
    fireEvent.click(button("Cancel"));
    await waitFor(() => expect(onCancel).toHaveBeenCalled());
    expect(warn).toHaveBeenCalledWith("Failed to cleanup canceled image file:", "busy");
  });
});

describe("TextPasteDialog", () => {
  const profiles = [
    { id: "p1", name: "Home", tabs: [], items: [] },
    { id: "p2", name: "Work", tabs: [], items: [] },
  ];
  const commonTabs = [{ id: "general", name: "General" }];
  const renderDialog = (props: Partial<Parameters<typeof TextPasteDialog>[0]> = {}) => {
    const onSave = vi.fn();
    const onCancel = vi.fn();
    render(
      <TextPasteDialog
        initialText="https://example.org/docs"
        profiles={profiles}
        commonTabs={commonTabs}
        onSave={onSave}
        onCancel={onCancel}
        {...props}
      />,
    );
    return { onSave, onCancel };
  };

  it("guesses the type, keeps a dropped title, and trims the address", () => {
    const { onSave } = renderDialog({
      initialText: "  https://example.org/docs  ",
      initialTitle: "Docs",
      dialogTitle: "Import Dropped Text",
      initialGridPos: { x: 1, y: 2 },
    });
    expect(screen.getByRole("heading")).toHaveTextContent("Import Dropped Text");
    expect(screen.getByDisplayValue("URL (Website)")).toBeInTheDocument();
    fireEvent.click(button(/Add Widget/));
    fireEvent.click(button(/Add Widget/));
    expect(onSave).toHaveBeenCalledTimes(1);
    expect(onSave.mock.calls[0][0]).toMatchObject({
      tabId: "general",
      type: "url",
      title: "Docs",
      targetPath: "https://example.org/docs",
      clickAction: "open",
      iconType: "auto",
      x: 1,
      y: 2,
      w: 1,
      h: 1,
    });
  });

  it("keeps the text when the type changes, and its blanks in a text widget", () => {
    const { onSave, onCancel } = renderDialog({ initialText: "  two lines\nof notes " });
    expect(screen.getByRole("heading")).toHaveTextContent("Paste Clipboard Text");
    fireEvent.change(screen.getByDisplayValue("Text / Note (Text)"), { target: { value: "app" } });
    fireEvent.change(screen.getByDisplayValue("Application / File (App)"), {
      target: { value: "text" },
    });
    fireEvent.click(button(/Add Widget/));
    expect(onSave.mock.calls[0][0]).toMatchObject({
      type: "text",
      textContent: "  two lines\nof notes ",
      textAction: "copy",
      fontSize: 14,
    });
    escape();
    expect(onCancel).not.toHaveBeenCalled();
  });

  it("fills an empty title from a browsed file, but not a typed one", async () => {
    renderDialog({ initialText: "/old/tool.exe" });
    fireEvent.click(button("Browse..."));
    await waitFor(() => expect(screen.getByDisplayValue("report.final")).toBeInTheDocument());
    expect(screen.getByDisplayValue("/home/me/report.final.pdf")).toBeInTheDocument();
    expect(hostCalls("plugin:dialog|open")[0]).toMatchObject({
      directory: false,
      filters: [
        { name: "Executable", extensions: ["exe", "bat", "cmd", "lnk", "ps1", "msi"] },
        { name: "All files", extensions: ["*"] },
      ],
    });
    fireEvent.change(screen.getByDisplayValue("report.final"), { target: { value: "Mine" } });
    fireEvent.click(button("Browse..."));
    await act(() => new Promise((r) => setTimeout(r, 0)));
    expect(screen.getByDisplayValue("Mine")).toBeInTheDocument();
  });

  it("cancels without deleting anything", () => {
    const { onCancel } = renderDialog();
    escape();
    expect(onCancel).toHaveBeenCalledTimes(1);
    expect(hostCalls("delete_file_permanently")).toEqual([]);
  });

  it("builds action widgets with only the targets their action uses", () => {
    const base = {
      title: "  ",
      content: "x",
      targetProfileId: "p2",
      targetTabId: "general",
      tabId: "general",
      x: 0,
      y: 0,
      w: 1,
      h: 1,
      type: "action" as const,
    };
    const settings = buildTextItem({ ...base, actionType: "open-settings" });
    expect(settings).toMatchObject({ title: "", iconType: "preset", iconPreset: "Settings" });
    expect(settings).not.toHaveProperty("targetProfileId");
    expect(settings).not.toHaveProperty("targetTabId");
    expect(buildTextItem({ ...base, actionType: "switch-profile" })).toMatchObject({
      targetProfileId: "p2",
      iconPreset: "Layers",
    });
    expect(buildTextItem({ ...base, actionType: "switch-tab" })).toMatchObject({
      targetProfileId: "p2",
      targetTabId: "general",
      iconPreset: "Layers",
    });
    expect(titleFromPath("C:\\Docs\\report.final.pdf")).toBe("report.final");
  });
});

describe("BatchImportDialog", () => {
  const renderDialog = (paths: string[], props: object = {}) => {
    const onSave = vi.fn();
    const onCancel = vi.fn();
    render(
      <BatchImportDialog
        paths={paths}
        initialGridPos={{ x: 1, y: 0 }}
        tabCols={6}
        tabId="tab1"
        onSave={onSave}
        onCancel={onCancel}
        language="en"
        {...props}
      />,
    );
    return { onSave, onCancel };
  };
  const rows = () => screen.getAllByTestId("batch-file").map((r) => r.textContent);

  it("warns about 20 paths or more only", () => {
    const paths = (n: number) => Array.from({ length: n }, (_, i) => `/d/f${i}.txt`);
    const { unmount } = render(
      <BatchImportDialog
        paths={paths(19)}
        tabCols={6}
        tabId="t"
        onSave={vi.fn()}
        onCancel={vi.fn()}
      />,
    );
    expect(screen.queryByText(/Large number of files/)).toBeNull();
    unmount();
    renderDialog(paths(20));
    expect(screen.getByText(/Large number of files \(20 items\)/)).toBeInTheDocument();
  });

  it("draws only the rows in view of a long list, and follows its scrolling", () => {
    const paths = Array.from({ length: 1000 }, (_, i) => `/d/f${i}.txt`);
    renderDialog(paths, { initialGridPos: undefined });
    const list = screen.getByTestId("batch-file-list");
    expect(rows()[0]).toBe("f0.txtapp");
    expect(rows().length).toBeLessThan(20);
    fireEvent.scroll(list, { target: { scrollTop: 26 * 500 } });
    expect(rows()).toContain("f500.txtapp");
    expect(rows()).not.toContain("f0.txtapp");
    expect(rows().length).toBeLessThan(20);
    // Every path stays chosen, drawn or not.
    expect(screen.getByText("1000 of 1000 items selected")).toBeInTheDocument();
  });

  it("lists the files by name, and finds which extension-less paths are folders", async () => {
    renderDialog(["/home/me/file10.txt", "/usr/bin/tool", "/home/me/file2.png", "/home/me/Music"]);
    expect(screen.getByRole("heading")).toHaveTextContent("Batch Import Widgets (4 Files Dropped)");
    await waitFor(() =>
      expect(rows()).toEqual(["file2.pngimage", "file10.txtapp", "Musicfolder", "toolapp"]),
    );
  });

  it("selects, sizes and adds the chosen files from the start cell", async () => {
    const { onSave, onCancel } = renderDialog(["/p/a.png", "/p/b.png", "/p/c.mp3"]);
    expect(button("Add 3 Widgets")).toBeEnabled();
    fireEvent.click(button("Deselect All"));
    expect(button("Add 0 Widget")).toBeDisabled();
    fireEvent.click(button("Select All"));
    fireEvent.click(screen.getAllByTestId("batch-file")[1]);
    expect(screen.getByText("2 of 3 items selected")).toBeInTheDocument();
    type("Width", "4");
    expect(screen.getByLabelText("Items per row")).toHaveValue(1);
    type("Items per row", "50");
    expect(screen.getByLabelText("Items per row")).toHaveValue(50);
    fireEvent.change(screen.getByLabelText("Audio"), { target: { value: "preview-audio" } });

    fireEvent.click(button("Add 2 Widgets"));
    expect(screen.getByRole("button", { name: /Adding 2 Widgets/ })).toBeDisabled();
    escape();
    fireEvent.click(button("Cancel"));
    expect(onCancel).not.toHaveBeenCalled();
    await waitFor(() => expect(onSave).toHaveBeenCalledTimes(1));
    const items = onSave.mock.calls[0][0] as Item[];
    expect(items.map((i) => [i.title, i.type, i.clickAction, i.x, i.y, i.w])).toEqual([
      ["a", "image", "open", 1, 0, 4],
      ["c", "audio", "preview-audio", 5, 0, 4],
    ]);
  });
});

describe("DeletePastedAssetDialog", () => {
  const item: Item = {
    id: "pic",
    tabId: "general",
    type: "image",
    title: "",
    targetPath: "/cfg/pasted_images/LMX_Paste_1.png",
    isPastedAsset: true,
    x: 0,
    y: 0,
    w: 1,
    h: 1,
  };

  it("offers keeping or trashing the file, and the storage folder", () => {
    fakeHost({ open_pasted_images_dir: () => null });
    const onConfirmDelete = vi.fn();
    const onCancel = vi.fn();
    render(
      <DeletePastedAssetDialog
        item={item}
        onConfirmDelete={onConfirmDelete}
        onCancel={onCancel}
        language="en"
      />,
    );
    expect(screen.getByText("Image Widget")).toBeInTheDocument();
    expect(screen.getByText(/image file to the Trash\?/)).toBeInTheDocument();
    fireEvent.click(button("Open Storage Folder"));
    expect(hostCalls("open_pasted_images_dir")).toHaveLength(1);
    fireEvent.click(button("Delete Widget Only"));
    fireEvent.click(button("Move File to Trash & Delete"));
    expect(onConfirmDelete.mock.calls).toEqual([[false], [true]]);
    escape();
    expect(onCancel).toHaveBeenCalledTimes(1);
  });

  it("keeps a file that another widget shows out of the trash", () => {
    render(
      <DeletePastedAssetDialog
        item={item}
        onConfirmDelete={vi.fn()}
        onCancel={vi.fn()}
        fileInUse
      />,
    );
    expect(button("Move File to Trash & Delete")).toBeDisabled();
  });
});
