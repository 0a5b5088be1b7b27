import { fireEvent, render, screen, waitFor } from "@testing-library/react";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { loadProfileData, type Item } from "../data/profiles";
import { invoke } from "../shell/bridge";
import { useColorTools } from "./useColorTools";

vi.mock("../shell/bridge", () => ({ invoke: vi.fn() }));
vi.mock("../data/profiles", async (original) => ({
  ...(await original<typeof import("../data/profiles")>()),
  loadProfileData: vi.fn(),
}));

const swatch: Item = {
  id: "item_c",
  tabId: "general",
  type: "color",
  title: "Brand",
  x: 0,
  y: 0,
  w: 1,
  h: 1,
  colorValue: "#11223380",
  clickAction: "pick-color",
};

function Harness({ item, saveItem }: { item: Item; saveItem: (item: Item) => void }) {
  const platform = {
    clipboard: { writeText: vi.fn(async () => {}) },
    showHud: vi.fn(),
  };
  const tools = useColorTools(saveItem, platform);
  return (
    <>
      <button type="button" onClick={() => void tools.colorClick(item)}>
        widget
      </button>
      <button type="button" onClick={() => tools.colorAction("pick-color", item)}>
        menu
      </button>
      {tools.dialogs}
    </>
  );
}

beforeEach(() => {
  localStorage.clear();
  vi.spyOn(HTMLCanvasElement.prototype, "getContext").mockReturnValue(null);
  vi.mocked(loadProfileData).mockResolvedValue({
    profiles: [],
    activeProfileId: "profile_1",
    commonTabs: [],
    commonItems: [],
  });
  vi.mocked(invoke).mockReset();
});

describe("colour picker for a widget", () => {
  it("saves a screen-picked colour into the widget on OK", async () => {
    vi.mocked(invoke).mockResolvedValue("#FF0000");
    const saveItem = vi.fn();
    render(<Harness item={swatch} saveItem={saveItem} />);
    fireEvent.click(screen.getByText("widget"));
    const hex = (await screen.findByLabelText("HEX")) as HTMLInputElement;
    expect(hex.value).toBe("#11223380");
    fireEvent.click(screen.getByText("Eyedropper"));
    await waitFor(() => expect(hex.value).toBe("#FF000080"));
    fireEvent.click(screen.getByText("OK"));
    expect(saveItem).toHaveBeenCalledWith({ ...swatch, colorValue: "#FF000080" });
    expect(screen.queryByLabelText("HEX")).toBeNull();
  });

  it("saves nothing after a cancelled pick and Cancel", async () => {
    vi.mocked(invoke).mockRejectedValue("Cancelled");
    const saveItem = vi.fn();
    render(<Harness item={{ ...swatch, colorValue: "" }} saveItem={saveItem} />);
    fireEvent.click(screen.getByText("menu"));
    const hex = (await screen.findByLabelText("HEX")) as HTMLInputElement;
    expect(hex.value).toBe("#38BDF8");
    fireEvent.click(screen.getByText("Eyedropper"));
    await waitFor(() => expect(screen.getByText("Eyedropper")).toBeInTheDocument());
    expect(hex.value).toBe("#38BDF8");
    fireEvent.click(screen.getByText("Cancel"));
    expect(screen.queryByLabelText("HEX")).toBeNull();
    expect(saveItem).not.toHaveBeenCalled();
  });
});
