// Large pictures for the paste tests and benchmarks, made cheaply: their
// pixels repeat, so the files stay small, and they are written piece by
// piece, so that neither this process nor the file holds the pixels whole.
import { createWriteStream } from "node:fs";
import { once } from "node:events";
import { createDeflate, crc32 } from "node:zlib";

export const PNG_SIGNATURE = Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]);

// One chunk of a PNG file: length, type, data and check sum.
export function pngChunk(type, data) {
  const body = Buffer.concat([Buffer.from(type, "latin1"), data]);
  const out = Buffer.alloc(body.length + 8);
  out.writeUInt32BE(data.length, 0);
  body.copy(out, 4);
  out.writeUInt32BE(crc32(body), body.length + 4);
  return out;
}

// Writes `chunks` (Buffers, or a generator of them) to `path`.
async function writeAll(path, chunks) {
  const file = createWriteStream(path);
  for (const c of chunks) {
    if (!file.write(c)) await once(file, "drain");
  }
  file.end();
  await once(file, "finish");
}

// A PNG of `width` × `height` RGBA pixels, one shade a row (`black`: RGB
// pixels, all black).
export async function writeLargePng(path, width, height, { black = false } = {}) {
  const channels = black ? 3 : 4;
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, black ? 2 : 6, 0, 0, 0], 8);
  const deflate = createDeflate({ level: black ? 9 : 6 });
  const parts = [];
  deflate.on("data", (d) => parts.push(d));
  const done = once(deflate, "end");
  for (let y = 0; y < height; y++) {
    // A row of its own: the stream keeps what it was given until it deflated it.
    const row = Buffer.alloc(1 + width * channels);
    if (!black) row.fill(Buffer.from([y % 256, 255 - (y % 256), 128, 255]), 1);
    if (!deflate.write(row)) await once(deflate, "drain");
  }
  deflate.end();
  await done;
  await writeAll(path, [PNG_SIGNATURE, pngChunk("IHDR", header), pngChunk("IDAT", Buffer.concat(parts)), pngChunk("IEND", Buffer.alloc(0))]);
}

// A baseline JPEG of `width` × `height` grey pixels (both multiples of 8):
// three components at full resolution, every 8 × 8 block of each holding
// only a zero DC difference and its end, a 1-bit code each.
export async function writeLargeJpeg(path, width, height) {
  const segment = (marker, body) => {
    const out = Buffer.alloc(4 + body.length);
    out.writeUInt16BE(marker, 0);
    out.writeUInt16BE(body.length + 2, 2);
    Buffer.from(body).copy(out, 4);
    return out;
  };
  const size = Buffer.alloc(4);
  size.writeUInt16BE(height, 0);
  size.writeUInt16BE(width, 2);
  // One code of length 1 for symbol 0: the DC table's "no difference" and
  // the AC table's end of block.
  const table = (classAndId) => [classAndId, 1, ...new Array(15).fill(0), 0];
  const blocks = (width / 8) * (height / 8) * 3;
  const bits = blocks * 2;
  const data = Buffer.alloc(Math.ceil(bits / 8));
  // The last byte's unused bits are ones.
  if (bits % 8) data[data.length - 1] = 0xff >> bits % 8;
  await writeAll(path, [
    Buffer.from([0xff, 0xd8]),
    segment(0xffdb, [0, ...new Array(64).fill(1)]),
    segment(0xffc0, [8, ...size, 3, 1, 0x11, 0, 2, 0x11, 0, 3, 0x11, 0]),
    segment(0xffc4, [...table(0x00), ...table(0x10)]),
    segment(0xffda, [3, 1, 0x00, 2, 0x00, 3, 0x00, 0, 63, 0]),
    data,
    Buffer.from([0xff, 0xd9]),
  ]);
}
