// The audio preview in the real program: a clip of each common format plays
// from its widget with its real length, and the local-file address refuses
// the kernel's own files, also through a link.
import { test } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { mkdirSync, symlinkSync, unlinkSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { By, until } from "selenium-webdriver";
import { World, waitFor } from "./harness.mjs";

// 3.5 s of a test tone (44.1 kHz mono) in each format, made with GStreamer's
// own encoders.
const ENCODERS = {
  wav: ["wavenc"],
  mp3: ["lamemp3enc", "!", "id3v2mux"],
  ogg: ["vorbisenc", "!", "oggmux"],
  flac: ["flacenc"],
  m4a: ["avenc_aac", "!", "mp4mux"],
};

function makeClip(path, format) {
  const r = spawnSync(
    "gst-launch-1.0",
    ["-q", "audiotestsrc", "num-buffers=140", "samplesperbuffer=1102", "!",
     "audio/x-raw,rate=44100,channels=1", "!", "audioconvert", "!", ...ENCODERS[format],
     "!", "filesink", `location=${path}`],
    { timeout: 60000 },
  );
  assert.equal(r.status, 0, `gst-launch-1.0 for ${format}: ${r.stderr}`);
}

test("clips of each format play from their widgets; kernel files are refused", async (t) => {
  const w = await World.create();
  t.after(() => w.close());
  const music = join(w.env.HOME, "Music");
  mkdirSync(music);
  const formats = Object.keys(ENCODERS);
  for (const f of formats) makeClip(join(music, `clip.${f}`), f);
  symlinkSync("/proc/self/environ", join(music, "environ.wav"));

  w.writeStore({
    settings: { language: "en" },
    profile_data: {
      profiles: [{ id: "profile_1", name: "Home", tabs: [], items: [] }],
      activeProfileId: "profile_1",
      commonTabs: [{ id: "general", name: "General", icon: "LayoutGrid", iconType: "preset" }],
      commonItems: formats.map((f, i) => ({
        id: `item_${f}`, tabId: "general", type: "audio", title: `Clip ${f}`,
        targetPath: join(music, `clip.${f}`), x: i, y: 0, w: 1, h: 1,
      })),
      isIdSanitized: true,
    },
  });
  const d = await w.launch();
  const text = (css) =>
    d.executeScript("return document.querySelector(arguments[0])?.textContent ?? null", css);
  const showsText = async (css, ok, what) => {
    let shown = null;
    await waitFor(async () => ok((shown = await text(css))), { timeout: 20000, what }).catch((e) => {
      throw new Error(`${e.message}; shown: ${shown}`);
    });
  };

  for (const f of formats) {
    const play = await d.wait(
      until.elementLocated(By.css(`[data-item-id="item_${f}"] .audio-mini-play-btn`)),
      10000,
    );
    await play.click();
    await showsText(".audio-player-title", (t) => t === `Clip ${f}`, `the ${f} clip in the bar`);
    await showsText(".duration-time", (t) => t === "00:03", `the ${f} clip's length`);
    await showsText(".current-time", (t) => t !== "00:00", `the ${f} clip to play`);
  }

  // The page's own read of a local file, as the preview does it.
  const read = (path) =>
    d.executeAsyncScript(
      `const done = arguments[arguments.length - 1];
       fetch("lmx-asset://localhost/" + encodeURIComponent(arguments[0]))
         .then((r) => r.text().then((t) => done({ ok: r.ok, length: t.length })))
         .catch((e) => done({ error: String(e) }));`,
      path,
    );
  const clip = await read(join(music, "clip.wav"));
  assert.equal(clip.ok, true);
  assert.ok(clip.length > 0);
  for (const path of ["/proc/self/environ", "/proc/self/maps", join(music, "environ.wav")]) {
    const r = await read(path);
    assert.ok(r.error !== undefined || r.ok === false, `${path} was served: ${JSON.stringify(r)}`);
  }
});

test("a clip that is no audio, an empty one and a deleted one each say why above the bar, which then goes", async (t) => {
  const w = await World.create();
  t.after(() => w.close());
  const music = join(w.env.HOME, "Music");
  mkdirSync(music);
  const clips = {
    text: join(music, "notes.mp3"),
    empty: join(music, "empty.mp3"),
    gone: join(music, "gone.wav"),
  };
  writeFileSync(clips.text, "shopping list: milk, eggs\n");
  writeFileSync(clips.empty, "");
  makeClip(clips.gone, "wav");
  w.writeStore({
    settings: { language: "en" },
    profile_data: {
      profiles: [{ id: "profile_1", name: "Home", tabs: [], items: [] }],
      activeProfileId: "profile_1",
      commonTabs: [{ id: "general", name: "General", icon: "LayoutGrid", iconType: "preset" }],
      commonItems: Object.entries(clips).map(([name, targetPath], i) => ({
        id: `item_${name}`, tabId: "general", type: "audio", title: `Clip ${name}`,
        targetPath, x: i, y: 0, w: 1, h: 1,
      })),
      isIdSanitized: true,
    },
  });
  const d = await w.launch();
  await d.wait(until.elementLocated(By.css('[data-item-id="item_gone"] .audio-mini-play-btn')), 10000);

  // The toast's text and whether it lies wholly above the player's bar.
  const toast = () =>
    d.executeScript(`const t = document.querySelector(".floating-hud");
      const bar = document.querySelector(".audio-preview-player.visible");
      if (!t || !bar) return null;
      return { text: t.textContent, clear: t.getBoundingClientRect().bottom <= bar.getBoundingClientRect().top };`);
  const expected = {
    text: "Cannot play: not an audio file the player can read",
    gone: "Cannot play: the file is gone (moved or deleted)",
    empty: "Cannot play: not an audio file the player can read",
  };
  for (const [name, text] of Object.entries(expected)) {
    // Deleted once the board has looked at it (the first clip's answer comes
    // after that), so its widget still offers to play it.
    if (name === "gone") unlinkSync(clips.gone);
    await d.findElement(By.css(`[data-item-id="item_${name}"] .audio-mini-play-btn`)).click();
    const shown = await waitFor(async () => {
      const t = await toast();
      return t?.text.includes("Cannot play") && t;
    }, { what: `the ${name} clip's message` });
    assert.deepEqual(shown, { text, clear: true }, name);
    // Nothing plays, and the bar goes by itself.
    await waitFor(
      () => d.executeScript('return document.querySelector(".audio-preview-player.visible") === null'),
      { timeout: 20000, what: `the bar to go after the ${name} clip` },
    );
  }
});
