// Pictures on the clipboard: the file is read through the local-file address
// and written as PNG, re-encoded in a canvas when it is another format.
import { convertFileSrc } from "../../shell/asset";
import type { PageClipboard } from "./platform";

/** How a picture file is read and turned into a PNG. */
export interface ImageIo {
  fetchBlob(url: string): Promise<Blob>;
  /** The picture re-encoded as PNG; null when the encoder gives nothing. */
  toPng(picture: Blob): Promise<Blob | null>;
}

async function fetchBlob(url: string): Promise<Blob> {
  const response = await fetch(url);
  if (!response.ok) throw new Error(`Failed to read the image (${response.status})`);
  return response.blob();
}

async function toPngInCanvas(picture: Blob): Promise<Blob | null> {
  // The bytes were already fetched; drawing them from an address of the page's
  // own origin keeps the canvas readable.
  const url = URL.createObjectURL(picture);
  try {
    const image = new Image();
    image.crossOrigin = "anonymous";
    await new Promise<void>((resolve, reject) => {
      image.onload = () => resolve();
      image.onerror = () => reject(new Error("The image could not be decoded"));
      image.src = url;
    });
    const canvas = document.createElement("canvas");
    canvas.width = image.naturalWidth;
    canvas.height = image.naturalHeight;
    const context = canvas.getContext("2d");
    if (!context) throw new Error("Canvas context could not be created");
    context.drawImage(image, 0, 0);
    return await new Promise<Blob | null>((resolve) => canvas.toBlob(resolve, "image/png"));
  } finally {
    URL.revokeObjectURL(url);
  }
}

export const browserImageIo: ImageIo = { fetchBlob, toPng: toPngInCanvas };

/** Puts the picture file on the clipboard as a PNG, converting other formats. */
export async function copyImageFile(
  path: string,
  clipboard: PageClipboard,
  io: ImageIo = browserImageIo,
): Promise<void> {
  const picture = await io.fetchBlob(convertFileSrc(path));
  if (picture.type === "image/png") {
    await clipboard.writePng(picture);
    return;
  }
  const png = await io.toPng(picture);
  if (png) await clipboard.writePng(png);
}
