import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { loadProfileData, type ProfileData } from "../data/profiles";
import { invoke } from "../shell/bridge";
import LmxColorPicker from "./LmxColorPicker";
import { RECENT_COLORS_KEY } from "./pickerModel";

vi.mock("../shell/bridge", () => ({ invoke: vi.fn() }));
vi.mock("../data/profiles", async (original) => ({
  ...(await original<typeof import("../data/profiles")>()),
  loadProfileData: vi.fn(),
}));

const invokeMock = vi.mocked(invoke);
const loadMock = vi.mocked(loadProfileData);

const noProfiles: ProfileData = {
  profiles: [],
  activeProfileId: "profile_1",
  commonTabs: [],
  commonItems: [],
};

/** Opens the picker and lets its palette load from the profile data. */
async function open(initialColor?: string) {
  const onConfirm = vi.fn();
  const onCancel = vi.fn();
  render(<LmxColorPicker initialColor={initialColor} onConfirm={onConfirm} onCancel={onCancel} />);
  await act(async () => {});
  return { onConfirm, onCancel, hex: screen.getByLabelText("HEX") as HTMLInputElement };
}

const storedRecent = () => JSON.parse(localStorage.getItem(RECENT_COLORS_KEY) ?? "[]") as unknown;

beforeEach(() => {
  localStorage.clear();
  vi.spyOn(HTMLCanvasElement.prototype, "getContext").mockReturnValue(null);
  loadMock.mockResolvedValue(noProfiles);
  invokeMock.mockReset();
});

afterEach(() => {
  vi.restoreAllMocks();
  delete (window as { EyeDropper?: unknown }).EyeDropper;
});

describe("colour picker", () => {
  it("reports six digits for an opaque colour and eight once alpha changes", async () => {
    const { onConfirm, hex } = await open("#38BDF8FF");
    expect(hex.value).toBe("#38BDF8");
    fireEvent.click(screen.getByText("OK"));
    fireEvent.change(screen.getByLabelText("A"), { target: { value: "128" } });
    expect(hex.value).toBe("#38BDF880");
    fireEvent.click(screen.getByText("OK"));
    expect(onConfirm.mock.calls).toEqual([["#38BDF8"], ["#38BDF880"]]);
    expect(storedRecent()).toEqual(["#38BDF880", "#38BDF8"]);
  });

  it("starts from the default colour when the text is no colour, and resets to it", async () => {
    const { hex } = await open("blue");
    expect(hex.value).toBe("#38BDF8");
    fireEvent.change(screen.getByLabelText("R"), { target: { value: "0" } });
    expect(hex.value).toBe("#00BDF8");
    fireEvent.click(screen.getByTestId("color-before"));
    expect(hex.value).toBe("#38BDF8");
    expect(storedRecent()).toEqual([]);
  });

  it("applies a valid hex entry on leaving the field and reverts an invalid one", async () => {
    const { hex } = await open("#000000");
    fireEvent.change(hex, { target: { value: "abc8" } });
    fireEvent.blur(hex);
    expect(hex.value).toBe("#AABBCC88");
    expect((screen.getByLabelText("R value") as HTMLInputElement).value).toBe("170");
    fireEvent.change(hex, { target: { value: "#12345" } });
    fireEvent.blur(hex);
    expect(hex.value).toBe("#AABBCC88");
    expect(storedRecent()).toEqual(["#AABBCC88"]);
  });

  it("drags the hue on the ring and the value in the square", async () => {
    await open("#FF0000");
    fireEvent.change(screen.getByLabelText("Slider mode"), { target: { value: "hsv" } });
    const canvas = screen.getByTestId("color-canvas");
    fireEvent.pointerDown(canvas, { clientX: 115, clientY: 205, pointerId: 1 });
    expect((screen.getByLabelText("H value") as HTMLInputElement).value).toBe("90");
    fireEvent.pointerUp(canvas, { pointerId: 1 });
    expect(storedRecent()).toEqual(["#80FF00"]);
    fireEvent.pointerDown(canvas, { clientX: 2, clientY: 2, pointerId: 1 });
    fireEvent.pointerMove(canvas, { clientX: 115, clientY: 115, pointerId: 1 });
    expect((screen.getByLabelText("H value") as HTMLInputElement).value).toBe("90");
    fireEvent.pointerDown(canvas, { clientX: 115, clientY: 60, pointerId: 1 });
    fireEvent.pointerMove(canvas, { clientX: 115, clientY: 500, pointerId: 1 });
    expect((screen.getByLabelText("V value") as HTMLInputElement).value).toBe("0");
    expect(screen.getByLabelText("HEX")).toHaveValue("#000000");
  });

  it.each<[string, () => void, string, boolean]>([
    [
      "keeps the alpha of a picked colour",
      () => invokeMock.mockResolvedValue("#FF0000"),
      "#FF000080",
      false,
    ],
    [
      "leaves the colour on Cancelled",
      () => invokeMock.mockRejectedValue("Cancelled"),
      "#00000080",
      false,
    ],
    [
      "falls back to the web view's eyedropper",
      () => invokeMock.mockRejectedValue("No display"),
      "#00FF0080",
      true,
    ],
  ])("screen pick %s", async (_, answer, expected, fallback) => {
    answer();
    const dropper = vi.fn(async () => ({ sRGBHex: "#00ff00" }));
    (window as { EyeDropper?: unknown }).EyeDropper = class {
      open = dropper;
    };
    const { hex } = await open("#00000080");
    const button = screen.getByText("Eyedropper").closest("button") as HTMLButtonElement;
    fireEvent.click(button);
    expect(button).toHaveTextContent("Click Screen...");
    expect(button).toHaveClass("picking");
    await waitFor(() => expect(button).toHaveTextContent("Eyedropper"));
    expect(invokeMock).toHaveBeenCalledWith("pick_screen_color");
    expect(hex.value).toBe(expected);
    expect(dropper).toHaveBeenCalledTimes(fallback ? 1 : 0);
  });

  it("tells the user when the screen pick failed and no eyedropper can stand in", async () => {
    invokeMock.mockRejectedValue("the desktop could not pick a colour");
    await open("#00000080");
    fireEvent.click(screen.getByText("Eyedropper"));
    expect(await screen.findByRole("alert")).toHaveTextContent(
      "Could not pick a colour from the screen: the desktop could not pick a colour",
    );
    invokeMock.mockRejectedValue("Cancelled");
    fireEvent.click(screen.getByText("Eyedropper"));
    await waitFor(() => expect(screen.queryByRole("alert")).toBeNull());
  });

  it("shows the stored recent colours in eight slots and applies one", async () => {
    localStorage.setItem(RECENT_COLORS_KEY, JSON.stringify(["#112233", 7, "#38BDF8"]));
    const { hex } = await open("#38BDF8");
    const slots = screen.getAllByTestId("recent-slot");
    expect(slots).toHaveLength(8);
    expect(slots.filter((slot) => (slot as HTMLButtonElement).disabled)).toHaveLength(6);
    expect(slots[1]).toHaveClass("selected");
    fireEvent.click(slots[0]);
    expect(hex.value).toBe("#112233");
    expect(storedRecent()).toEqual(["#112233", "#38BDF8"]);
  });

  it("lists the stored colour widgets and applies one", async () => {
    loadMock.mockResolvedValue({
      ...noProfiles,
      commonItems: [
        {
          id: "c",
          tabId: "x",
          type: "color",
          title: "Brand",
          x: 0,
          y: 0,
          w: 1,
          h: 1,
          colorValue: "#abcdef",
        },
      ],
    });
    const { hex } = await open("#000000");
    await screen.findByText("1 color");
    expect(screen.queryByText("Brand")).toBeNull();
    fireEvent.click(screen.getByText("LMX Colors"));
    expect(screen.getByText("Common Tabs")).toBeInTheDocument();
    fireEvent.click(screen.getByTitle("Brand (#abcdef)"));
    expect(hex.value).toBe("#ABCDEF");
    expect(screen.getByTitle("Brand (#abcdef)")).toHaveClass("selected");
  });

  it("shows an empty list when the profile data cannot be read", async () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    loadMock.mockRejectedValue(new Error("broken store"));
    await open();
    await waitFor(() =>
      expect(error).toHaveBeenCalledWith(
        "Failed to load LMX color palette groups:",
        expect.any(Error),
      ),
    );
    fireEvent.click(screen.getByText("LMX Colors"));
    expect(screen.getByText("No colors registered in LMX")).toBeInTheDocument();
    expect(screen.getByText("0 colors")).toBeInTheDocument();
  });

  it("cancels on Cancel, the close button and Escape", async () => {
    const { onCancel, onConfirm } = await open();
    fireEvent.click(screen.getByText("Cancel"));
    fireEvent.click(screen.getByTitle("close"));
    act(() => {
      fireEvent.keyDown(window, { key: "Escape" });
    });
    expect(onCancel).toHaveBeenCalledTimes(3);
    expect(onConfirm).not.toHaveBeenCalled();
  });
});
