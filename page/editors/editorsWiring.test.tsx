// The editors and the full-screen picture as the root component wires them,
// against a fake host and store: what opens them, what their answers store,
// and which dialog a key reaches.
import { act, fireEvent, screen, waitFor } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import {
  boardItem,
  chooseFromMenu,
  emitHostEvent,
  hostCalls,
  pageHost,
  settle,
  setUpPageTests,
  startApp,
} from "../shared/testHost";
import type { FakeStore } from "../data/fakeStore";
import type { ProfileData } from "../data/profiles";

vi.mock("../shell/bridge", () => ({
  invoke: vi.fn(),
  pluginCmd: (c: string, o: string) => `plugin:${c}|${o}`,
}));
vi.mock("../shell/menu", () => ({ popupMenu: vi.fn() }));

let store: FakeStore;

const picture = boardItem({ id: "pic", type: "image", title: "Cat", targetPath: "/pics/cat.png" });

const data = (): ProfileData => ({
  profiles: [
    {
      id: "p1",
      name: "Home",
      tabs: [
        {
          id: "web",
          name: "Web",
          noHeader: true,
          associatedProcess: "firefox",
          gridConfig: { defaultWidgetWidth: 2, defaultWidgetHeight: 2 },
        },
      ],
      items: [
        { ...picture, id: "w1", tabId: "web", type: "text", title: "One", textContent: "1" },
        { ...picture, id: "w2", tabId: "web", type: "text", title: "Two", textContent: "2" },
      ],
    },
  ],
  activeProfileId: "p1",
  commonTabs: [{ id: "general", name: "General" }],
  commonItems: [picture],
  isIdSanitized: true,
});

const stored = () => store.data.get("profile_data") as ProfileData;
const isEditMode = () => document.querySelector(".app-container")?.classList.contains("edit-mode");
const activeTab = () => document.querySelector(".tab-item.active")?.getAttribute("data-tab-id");
const field = (id: string) => screen.getByTestId(id) as HTMLInputElement;
/** Presses a key and lets what it starts (host calls of new widgets) finish. */
const key = (code: string, keyName: string, mods: KeyboardEventInit = {}) =>
  act(async () => {
    fireEvent.keyDown(window, { code, key: keyName, ...mods });
    await new Promise((r) => setTimeout(r, 0));
  });

/** Waits until the picture on "general" is drawn (its card asks the host first). */
const pictureDrawn = () =>
  waitFor(() => expect(document.querySelector(".image-widget[style]")).not.toBeNull());

async function start() {
  store = await startApp({ profile_data: data(), settings: { language: "en" } });
  await pictureDrawn();
}

setUpPageTests(() =>
  pageHost({
    get_running_applications: () => [],
    check_paths_exist: ({ paths }) => Object.fromEntries((paths as string[]).map((p) => [p, true])),
    get_app_icon: () => null,
    "plugin:dialog|message": () => null,
  }),
);

describe("the item editor in the root component", () => {
  it("adds a widget at the right-clicked cell with the tab's default size", async () => {
    const real = HTMLElement.prototype.getBoundingClientRect;
    vi.spyOn(HTMLElement.prototype, "getBoundingClientRect").mockImplementation(function (
      this: HTMLElement,
    ) {
      return this.classList.contains("grid-container")
        ? new DOMRect(0, 0, 1000, 800)
        : real.call(this);
    });
    await start();
    fireEvent.click(
      document.querySelector('[data-testid="sidebar-tab"][data-tab-id="web"]') as Element,
    );
    await settle();
    fireEvent.click(screen.getByTestId("edit-mode-toggle"));
    await chooseFromMenu(screen.getByTestId("board"), "Add Item...", {
      clientX: 240,
      clientY: 260,
    });
    fireEvent.change(await screen.findByTestId("item-type"), { target: { value: "text" } });
    fireEvent.change(field("item-title"), { target: { value: "Three" } });
    fireEvent.click(screen.getByTestId("item-save"));
    await settle();
    expect(screen.queryByTestId("item-type")).toBeNull();
    const added = stored().profiles[0].items.at(-1);
    expect(added).toMatchObject({ tabId: "web", title: "Three", x: 2, y: 2, w: 2, h: 2 });
    // One undo step takes it away again.
    fireEvent.click(screen.getByTestId("undo"));
    await settle();
    expect(stored().profiles[0].items.map((i) => i.id)).toEqual(["w1", "w2"]);
  });

  it("edits a widget from its menu, and its Delete removes it and closes the editor", async () => {
    await start();
    const card = () => document.querySelector('[data-item-id="pic"]') as Element;
    await chooseFromMenu(card(), "Edit Item");
    expect(await screen.findByText("Edit Item")).toBeInTheDocument();
    fireEvent.change(field("item-title"), { target: { value: "Kitten" } });
    fireEvent.click(screen.getByTestId("item-save"));
    await settle();
    expect(stored().commonItems).toEqual([
      {
        ...picture,
        title: "Kitten",
        imageFit: "cover",
        preloadImage: false,
        closeAfterAction: false,
        clickAction: "open",
        grayscaleIcon: false,
      },
    ]);
    await chooseFromMenu(card(), "Edit Item");
    fireEvent.click(await screen.findByTestId("item-delete"));
    await settle();
    expect(stored().commonItems).toEqual([]);
    expect(screen.queryByTestId("item-type")).toBeNull();
  });

  it("lets Escape reach only the dialog on top, then gives the keys back", async () => {
    await start();
    fireEvent.click(screen.getByTestId("edit-mode-toggle"));
    await screen.findByTestId("edit-grid");
    await pictureDrawn();
    fireEvent.click(screen.getByTestId("add-item"));
    fireEvent.change(await screen.findByTestId("item-type"), { target: { value: "color" } });
    fireEvent.click(screen.getByTestId("change-color"));
    await screen.findByLabelText("HEX");
    // A dialog takes keys once its effects have run, right after it appears.
    await settle();
    await key("Escape", "Escape");
    expect(screen.queryByLabelText("HEX")).toBeNull();
    expect(screen.getByTestId("item-type")).toBeInTheDocument();
    await key("Escape", "Escape");
    expect(screen.queryByTestId("item-type")).toBeNull();
    expect(isEditMode()).toBe(true);
    await key("Escape", "Escape");
    expect(isEditMode()).toBe(false);
    await pictureDrawn();
  });
});

describe("the tab editors in the root component", () => {
  it("clears a tab's header and process when the editor's fields are emptied", async () => {
    await start();
    fireEvent.click(screen.getByTestId("edit-mode-toggle"));
    fireEvent.click(screen.getAllByTestId("edit-tab")[1]);
    await screen.findByText("Edit Tab");
    fireEvent.click(field("tab-no-header"));
    fireEvent.change(field("tab-process"), { target: { value: "  " } });
    fireEvent.change(field("tab-name"), { target: { value: "Browser" } });
    fireEvent.click(screen.getByTestId("tab-save"));
    await settle();
    const tab = stored().profiles[0].tabs[0];
    expect(tab).toEqual({
      id: "web",
      name: "Browser",
      icon: "LayoutGrid",
      iconType: "preset",
      gridConfig: { defaultWidgetWidth: 2, defaultWidgetHeight: 2 },
    });
  });

  it("adds a tab and opens it", async () => {
    await start();
    fireEvent.click(screen.getByTestId("edit-mode-toggle"));
    fireEvent.click(screen.getByTestId("add-tab"));
    fireEvent.change(await screen.findByTestId("tab-name"), { target: { value: "Games" } });
    fireEvent.click(screen.getByTestId("tab-save"));
    await settle();
    expect(stored().profiles[0].tabs.map((t) => t.name)).toEqual(["Web", "Games"]);
    expect(screen.getByTestId("content-title")).toHaveTextContent("Games");
  });

  it("deletes a tab with its widgets only after the confirmation", async () => {
    await start();
    fireEvent.click(screen.getByTestId("edit-mode-toggle"));
    fireEvent.click(screen.getAllByTestId("edit-tab")[1]);
    fireEvent.click(await screen.findByTestId("tab-delete"));
    expect(screen.queryByTestId("tab-save")).toBeNull();
    expect(screen.getByTestId("delete-tab-count")).toHaveTextContent(
      "This will also delete 2 widgets contained in this tab.",
    );
    await key("Escape", "Escape");
    expect(stored().profiles[0].tabs).toHaveLength(1);
    fireEvent.click(screen.getAllByTestId("edit-tab")[1]);
    fireEvent.click(await screen.findByTestId("tab-delete"));
    fireEvent.click(screen.getByTestId("delete-tab-confirm"));
    await settle();
    expect(stored().profiles[0]).toMatchObject({ tabs: [], items: [] });
    expect(screen.getByText("Tab Deleted")).toBeInTheDocument();
    expect(screen.queryByTestId("delete-tab-confirm")).toBeNull();
  });
});

describe("the full-screen picture", () => {
  const openPicture = async () => {
    fireEvent.doubleClick(await screen.findByTestId("image-widget"));
    return screen.findByTestId("fullscreen-image");
  };

  it("shows the picture and closes on a double-click, a tab change and a hidden window", async () => {
    await start();
    const view = await openPicture();
    expect(view.querySelector("img")).toHaveAttribute(
      "src",
      `lmx-asset://localhost/${encodeURIComponent("/pics/cat.png")}`,
    );
    fireEvent.doubleClick(view);
    expect(screen.queryByTestId("fullscreen-image")).toBeNull();

    await openPicture();
    await key("Digit2", "2", { ctrlKey: true });
    expect(activeTab()).toBe("web");
    expect(screen.queryByTestId("fullscreen-image")).toBeNull();
    await key("Digit1", "1", { ctrlKey: true });
    await pictureDrawn();
    expect(screen.queryByTestId("fullscreen-image")).toBeNull();

    await openPicture();
    await waitFor(() =>
      expect(hostCalls("plugin:event|listen")).toContainEqual({ event: "window-hidden" }),
    );
    emitHostEvent("window-hidden");
    expect(screen.queryByTestId("fullscreen-image")).toBeNull();
  });

  it("takes the close key before Edit Mode does", async () => {
    await start();
    await openPicture();
    fireEvent.click(screen.getByTestId("edit-mode-toggle"));
    await screen.findByTestId("edit-grid");
    await pictureDrawn();
    await key("Escape", "Escape");
    expect(screen.queryByTestId("fullscreen-image")).toBeNull();
    expect(isEditMode()).toBe(true);
    await key("Escape", "Escape");
    expect(isEditMode()).toBe(false);
    await pictureDrawn();
  });
});
