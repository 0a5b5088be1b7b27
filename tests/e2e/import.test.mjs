import { test } from "node:test";
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { existsSync, readFileSync, readdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { deflateSync } from "node:zlib";
import { By, until } from "selenium-webdriver";
import { World, waitFor } from "./harness.mjs";
import { PNG_SIGNATURE, pngChunk } from "./pictures.mjs";

const DRAG_SOURCE = new URL("./drag_source.py", import.meta.url).pathname;
const PICTURE = new URL("../../icons/32x32.png", import.meta.url).pathname;

// Puts content on the CLIPBOARD selection; xclip stays to serve it.
function putOnClipboard(w, type, file) {
  const p = spawn("xclip", ["-selection", "clipboard", "-t", type, "-i", file], { env: w.env, stdio: "ignore" });
  w.procs.unshift(p);
}

// A PNG file's start that claims `width` × `height` RGBA pixels and holds
// only two compressed rows, without an end: what a decoder sees before it
// has decoded anything.
function pngHeader(width, height) {
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(width, 0);
  ihdr.writeUInt32BE(height, 4);
  ihdr.set([8, 6, 0, 0, 0], 8);
  const rows = deflateSync(Buffer.alloc(2 * (1 + width * 4)));
  return Buffer.concat([PNG_SIGNATURE, pngChunk("IHDR", ihdr), pngChunk("IDAT", rows)]);
}

const storedItems = (w) => {
  try {
    return JSON.parse(readFileSync(w.storePath, "utf8")).profile_data.commonItems;
  } catch {
    return [];
  }
};

// Starts the program on an empty board of the common tab, and gives the
// window, its driver and what the tests below do with them.
async function startOnEmptyBoard(t) {
  const w = await World.create();
  t.after(() => w.close());
  w.writeStore({
    settings: { language: "en" },
    profile_data: {
      profiles: [{ id: "profile_1", name: "Home", tabs: [], items: [] }],
      activeProfileId: "profile_1",
      commonTabs: [{ id: "general", name: "General", icon: "LayoutGrid" }],
      commonItems: [],
      isIdSanitized: true,
    },
  });
  const d = await w.launch();
  const win = await waitFor(() => w.visibleWindowsNamed("Lumarix")[0], { what: "the window" });
  await d.wait(until.elementLocated(By.css('[data-testid="board"]')), 15000);
  const dialogTitle = () =>
    d.executeScript('return document.querySelector(".dialog-header h3")?.textContent ?? null');
  const button = (text) => d.findElement(By.xpath(`//button[contains(., '${text}')]`));
  const pressKey = (key) => {
    w.x("xdotool", ["windowactivate", "--sync", win]);
    w.x("xdotool", ["key", "--clearmodifiers", key]);
  };
  const pressPaste = () => pressKey("ctrl+v");
  // Ctrl+V until the paste's dialog comes: a key that found no window is
  // sent again; one that comes while a paste is under way is ignored by the
  // page, so a paste slowed by a busy machine is waited for, not restarted.
  const pasteUntil = (title) =>
    waitFor(
      () => {
        pressPaste();
        return waitFor(async () => (await dialogTitle()) === title, { timeout: 3000 });
      },
      { timeout: 60000, what: `the dialog "${title}"` },
    );
  // Pastes the picture on the clipboard as a widget; its stored record.
  const pastePicture = async () => {
    const before = new Set(storedItems(w).map((i) => i.id));
    await pasteUntil("Paste Clipboard Image");
    await (await button("Add Widget")).click();
    return waitFor(() => storedItems(w).find((i) => i.type === "image" && !before.has(i.id)), {
      what: "the image widget stored",
    });
  };
  return { w, d, win, dialogTitle, button, pressKey, pasteUntil, pastePicture };
}

test("pastes, drops and pasted-picture deletion on the real window", async (t) => {
  const { w, d, win, dialogTitle, button, pasteUntil, pastePicture } = await startOnEmptyBoard(t);

  // A picture on the clipboard: Ctrl+V saves it and asks about the widget.
  putOnClipboard(w, "image/png", PICTURE);
  const picture = await pastePicture();
  const pastedDir = join(w.dataDir, "pasted_images");
  assert.equal(picture.isPastedAsset, true);
  assert.equal(join(pastedDir, picture.targetPath.split("/").pop()), picture.targetPath);
  assert.ok(existsSync(picture.targetPath));

  // Text on the clipboard opens the text paste; Escape leaves it.
  const note = join(w.root, "note.txt");
  writeFileSync(note, "Buy milk\n");
  putOnClipboard(w, "UTF8_STRING", note);
  await pasteUntil("Paste Clipboard Text");
  await d.findElement(By.xpath("//textarea[contains(., 'Buy milk')]"));
  w.x("xdotool", ["key", "Escape"]);
  await waitFor(async () => (await dialogTitle()) === null, { what: "the text paste to close" });

  // A file dropped from another program opens the batch import, and the
  // widget lands in the cell under the drop point.
  const dropped = join(w.env.HOME, "report.pdf");
  writeFileSync(dropped, "%PDF-1.4\n");
  const source = spawn("/usr/bin/python3", [DRAG_SOURCE, "--uri", `file://${dropped}`, "--at", "1500,100"], {
    env: w.env,
    stdio: ["ignore", "pipe", "ignore"],
  });
  w.procs.unshift(source);
  let sourceLog = "";
  source.stdout.on("data", (b) => (sourceLog += b));
  await waitFor(() => sourceLog.includes("ready"), { what: "the drag source" });
  const grid = await d.executeScript(
    'const r = document.querySelector(".main-content .layout").getBoundingClientRect(); return [r.left, r.top];',
  );
  const origin = /Position: (-?\d+),(-?\d+)/.exec(w.x("xdotool", ["getwindowgeometry", win]).out);
  // The middle of cell (1, 1) of the default grid: 8 + 16 pixels of padding, cells 112 apart.
  const target = [+origin[1] + grid[0] + 8 + 112 + 48, +origin[2] + grid[1] + 16 + 112 + 48].map(Math.round);
  await d.executeScript(
    'window.addEventListener("dragover", (e) => { window.__lastDragOver = [e.clientX, e.clientY]; }, true);',
  );
  w.x("xdotool", ["mousemove", "1580", "180", "mousedown", "1"]);
  for (let i = 1; i <= 12; i++) {
    w.x("xdotool", ["mousemove", String(Math.round(1580 + ((target[0] - 1580) * i) / 12)), String(Math.round(180 + ((target[1] - 180) * i) / 12))]);
  }
  await waitFor(async () => (await d.findElements(By.css('[data-testid="drag-banner"]'))).length === 1, {
    what: "the drag banner",
  });
  // The drag source reports motion at its own pace: release only once the
  // page has seen the pointer over the target cell, nudging it meanwhile.
  let nudge = 0;
  await waitFor(
    async () => {
      const at = await d.executeScript("return window.__lastDragOver ?? null");
      if (at && Math.abs(at[0] - (target[0] - origin[1])) <= 3 && Math.abs(at[1] - (target[1] - origin[2])) <= 3) {
        return true;
      }
      nudge = 1 - nudge;
      w.x("xdotool", ["mousemove", String(target[0] + nudge), String(target[1])]);
      return false;
    },
    { what: "the drag over the target cell" },
  );
  w.x("xdotool", ["mouseup", "1"]);
  await waitFor(async () => (await dialogTitle()) === "Batch Import Widgets (1 Files Dropped)", {
    what: "the batch import",
  });
  // The page leaves a drop of files to the host: no second dialog opens.
  assert.equal(await d.executeScript('return document.querySelectorAll(".dialog-header").length'), 1);
  assert.equal(await (await d.findElement(By.css('[aria-label="Start column"]'))).getAttribute("value"), "1");
  await (await button("Add 1 Widget")).click();
  const report = await waitFor(() => storedItems(w).find((i) => i.targetPath === dropped), {
    what: "the dropped file's widget",
  });
  assert.deepEqual([report.type, report.title, report.x, report.y], ["app", "report", 1, 1]);

  // Deleting the pasted picture asks first; the file then goes to the trash.
  const card = await d.executeScript(
    `const r = document.querySelector('[data-item-id="${picture.id}"]').getBoundingClientRect();
     return [r.left + r.width / 2, r.top + r.height / 2];`,
  );
  // The drag source took the focus with the drag.
  w.x("xdotool", ["windowactivate", "--sync", win]);
  w.x("xdotool", ["mousemove", String(Math.round(+origin[1] + card[0])), String(Math.round(+origin[2] + card[1]))]);
  w.x("xdotool", ["key", "Delete"]);
  await waitFor(async () => (await dialogTitle()) === "Delete Pasted Image Widget", {
    what: "the pasted-picture question",
  });
  await (await button("Move File to Trash & Delete")).click();
  await waitFor(() => !storedItems(w).some((i) => i.id === picture.id), { what: "the widget deleted" });
  const trash = join(w.env.XDG_DATA_HOME, "Trash", "files");
  await waitFor(() => !existsSync(picture.targetPath), { what: "the picture file moved" });
  assert.deepEqual(readdirSync(trash), [picture.targetPath.split("/").pop()]);
});

// An undone paste keeps its picture file while a redo can bring the widget
// back; a new edit ends that, and the file goes.
test("an undone paste's picture file stays for a redo and goes after a new edit", async (t) => {
  const { w, pressKey, pastePicture } = await startOnEmptyBoard(t);
  putOnClipboard(w, "image/png", PICTURE);
  const first = await pastePicture();
  const stored = (id) => storedItems(w).some((i) => i.id === id);

  pressKey("ctrl+z");
  await waitFor(() => !stored(first.id), { what: "the paste undone" });
  assert.ok(existsSync(first.targetPath), "the file stays while a redo can bring its widget back");
  pressKey("ctrl+y");
  await waitFor(() => stored(first.id), { what: "the paste redone" });
  assert.ok(existsSync(first.targetPath));

  pressKey("ctrl+z");
  await waitFor(() => !stored(first.id), { what: "the paste undone again" });
  const second = await pastePicture();
  await waitFor(() => !existsSync(first.targetPath), { what: "the undone picture's file removed" });
  assert.ok(existsSync(second.targetPath));
  assert.deepEqual(readdirSync(join(w.dataDir, "pasted_images")), [second.targetPath.split("/").pop()]);
});

test("clipboard content too large is refused with its reason, and bad text bytes are replaced", async (t) => {
  const w = await World.create();
  t.after(() => w.close());
  await w.launch();
  const put = (name, type, bytes) => {
    const file = join(w.root, name);
    writeFileSync(file, bytes);
    putOnClipboard(w, type, file);
  };
  // Waits for the clipboard to answer as expected once xclip serves it.
  const answer = (cmd, accept) =>
    waitFor(async () => accept(await w.invoke(cmd)), { what: `${cmd} to answer as expected` });

  for (const [width, height] of [
    [27000, 27000],
    [20000, 20000],
  ]) {
    put(`big${width}.png`, "image/png", pngHeader(width, height));
    const why = `The picture on the clipboard is too large to paste (${width} \u00d7 ${height} pixels; at most 32767 pixels a side and 134 million pixels in all)`;
    await answer("save_clipboard_image", (r) => !r.ok && r.error === why);
  }
  assert.ok(!existsSync(join(w.dataDir, "pasted_images")));

  put("bad.txt", "UTF8_STRING", Buffer.from([0x61, 0x62, 0xff, 0x63, 0x64]));
  await answer("inspect_clipboard", (r) => r.ok && r.value.text === "ab\ufffdcd");

  put("long.txt", "UTF8_STRING", Buffer.alloc(5 * 1024 * 1024, 0x78));
  const why = "The text on the clipboard is too large to paste (5.0 MB; at most 4.0 MB)";
  await answer("inspect_clipboard", (r) => !r.ok && r.error === why);
});

const CLIP_OWNER = new URL("./clip_owner.py", import.meta.url).pathname;

// A PNG of `width` × `height` pixels of noise (which does not compress), so
// that it comes over in many pieces.
function noisePng(width, height) {
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(width, 0);
  ihdr.writeUInt32BE(height, 4);
  ihdr.set([8, 2, 0, 0, 0], 8);
  const rows = Buffer.alloc(height * (1 + width * 3));
  let seed = 1;
  for (let i = 0; i < rows.length; i++) {
    seed = (Math.imul(seed, 1103515245) + 12345) >>> 0;
    rows[i] = i % (1 + width * 3) === 0 ? 0 : seed >>> 24;
  }
  return Buffer.concat([
    PNG_SIGNATURE,
    pngChunk("IHDR", ihdr),
    pngChunk("IDAT", deflateSync(rows)),
    pngChunk("IEND", Buffer.alloc(0)),
  ]);
}

// Owners that stop part way, go away, or offer far too much: every paste
// that ends with nothing says why, nothing too large is taken in, and a
// picture that is still coming after the first 3 s is kept.
test("clipboard owners that stall, die or offer too much are told, and slow pictures are kept", async (t) => {
  const w = await World.create();
  t.after(() => w.close());
  await w.launch();
  const owner = (format, args) => w.startHelper(CLIP_OWNER, [format, ...args], `the ${format} owner`);
  const file = (name, bytes) => {
    const path = join(w.root, name);
    writeFileSync(path, bytes);
    return path;
  };
  const list = file("list", Buffer.from(`file://${"/x".repeat(100_000)}\r\n`));
  const text = file("text", Buffer.alloc(300_000, 0x61));
  const picture = file("picture.png", noisePng(300, 300));
  const said = "Nothing was pasted: the program that offered the ";
  const cases = [
    ["text/uri-list", list, "inspect_clipboard", "file list"],
    ["UTF8_STRING", text, "inspect_clipboard", "text"],
    ["image/png", picture, "save_clipboard_image", "picture"],
  ];
  for (const [format, served, cmd, what] of cases) {
    for (const [how, args, why] of [
      ["dies part way", ["--stop-after", "65536", "--then", "die"], "closed before sending it"],
      ["stalls part way", ["--stop-after", "65536", "--then", "stall"], "stopped sending it part way"],
      ["dies when asked", ["--die-when-asked"], "closed before sending it"],
    ]) {
      const o = await owner(format, ["--file", served, ...args]);
      const r = await w.invoke(cmd);
      assert.deepEqual(r, { ok: false, error: `${said}${what} ${why}` }, `${what}: the owner ${how}`);
      o.kill();
    }
  }
  assert.ok(!existsSync(join(w.dataDir, "pasted_images")) || readdirSync(join(w.dataDir, "pasted_images")).length === 0);

  // 600 MiB offered: refused from the size the owner declares, before any of it comes.
  const huge = await owner("image/png", ["--declare", String(600 * 1024 * 1024)]);
  assert.deepEqual(await w.invoke("save_clipboard_image"), {
    ok: false,
    error: "The picture on the clipboard is too large to paste (600.0 MB)",
  });
  assert.doesNotMatch(huge.log, /sent/);
  huge.kill();

  // A picture that takes about 5 s to come over is kept, and its progress told.
  await w.recordEvents(["clipboard-paste-progress"]);
  await owner("image/png", ["--file", picture, "--delay-ms", "1000"]);
  const saved = await w.invoke("save_clipboard_image");
  assert.equal(saved.ok, true, JSON.stringify(saved));
  assert.ok(existsSync(saved.value));
  const progress = (await w.events()).map(([, p]) => p);
  assert.ok(progress.some((p) => !p.saving && p.received > 0 && p.total === readFileSync(picture).length), JSON.stringify(progress));
});
