import { describe, expect, it, vi } from "vitest";
import { copyImageFile } from "./images";

describe("copyImageFile", () => {
  function io(picture: Blob, png: Blob | null = new Blob(["png"], { type: "image/png" })) {
    return { fetchBlob: vi.fn(async () => picture), toPng: vi.fn(async () => png) };
  }
  const clipboard = () => ({
    writeText: vi.fn(),
    writePng: vi.fn<(png: Blob) => Promise<void>>(async () => {}),
  });

  it("puts a PNG file on the clipboard as it is", async () => {
    const file = new Blob(["x"], { type: "image/png" });
    const fake = io(file);
    const board = clipboard();
    await copyImageFile("/p/a b.png", board, fake);
    expect(fake.fetchBlob).toHaveBeenCalledWith("lmx-asset://localhost/%2Fp%2Fa%20b.png");
    expect(fake.toPng).not.toHaveBeenCalled();
    expect(board.writePng).toHaveBeenCalledWith(file);
  });

  it("converts other pictures to PNG, and writes nothing when the encoder gives nothing", async () => {
    const jpeg = new Blob(["x"], { type: "image/jpeg" });
    const fake = io(jpeg);
    const board = clipboard();
    await copyImageFile("/p/a.jpg", board, fake);
    expect(fake.toPng).toHaveBeenCalledWith(jpeg);
    expect(board.writePng.mock.calls[0]?.[0].type).toBe("image/png");

    const empty = clipboard();
    await copyImageFile("/p/a.jpg", empty, io(jpeg, null));
    expect(empty.writePng).not.toHaveBeenCalled();
  });
});
