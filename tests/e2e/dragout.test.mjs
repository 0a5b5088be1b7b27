// Dragging a widget's file out of the window onto another program, the
// second launch without a display, and the window reset on the monitor the
// window is on; one program on two monitors serves all three.
import { test } from "node:test";
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { BIN, World, waitFor, sleep } from "./harness.mjs";

const mainVisible = (w) => w.visibleWindowsNamed("Lumarix").length === 1;

function geometry(w, id) {
  const out = w.x("xdotool", ["getwindowgeometry", "--shell", id]).out;
  return Object.fromEntries(out.split("\n").map((l) => l.split("=")).map(([k, v]) => [k, Number(v)]));
}

// A small GTK program that accepts dropped files and prints their URIs.
async function startDropTarget(w, x, y) {
  return w.startHelper(new URL("./drop_target.py", import.meta.url).pathname, [`${x}`, `${y}`], "the drop target");
}

test("a second copy without a display hands over; a file widget drags onto another program; the reset centres", async (t) => {
  const w = await World.create({ monitors: 2 });
  t.after(() => w.close());
  const file = join(w.env.HOME, "report.txt");
  writeFileSync(file, "quarterly numbers\n");
  w.writeStore({
    settings: { language: "en" },
    profile_data: {
      profiles: [{ id: "profile_1", name: "Home", tabs: [], items: [] }],
      activeProfileId: "profile_1",
      commonTabs: [{ id: "general", name: "General", icon: "LayoutGrid", iconType: "preset" }],
      commonItems: [
        { id: "item_file", tabId: "general", x: 0, y: 0, w: 2, h: 2, type: "url", title: "Report", targetPath: file },
      ],
      isIdSanitized: true,
    },
  });
  await w.startSessionBus();
  const target = await startDropTarget(w, 1450, 300);
  const d = await w.launch(["--hidden"]);

  // The second copy has no display at all: it hands over and ends with 0,
  // and the running copy shows its window.
  const env = { ...w.env };
  delete env.DISPLAY;
  const second = spawn(BIN, ["--minimized"], { env, stdio: ["ignore", "pipe", "pipe"] });
  let secondOut = "";
  second.stdout.on("data", (s) => (secondOut += s));
  second.stderr.on("data", (s) => (secondOut += s));
  const code = await new Promise((resolve) => second.on("exit", (c) => resolve(c)));
  assert.equal(code, 0, secondOut);
  const [id] = await waitFor(() => mainVisible(w) && w.visibleWindowsNamed("Lumarix"), { what: "the window to show" });

  // Press on the widget, travel past 15 pixels, then out of the window onto
  // the drop target, and let go there.
  const g = geometry(w, id);
  const rect = await waitFor(
    () =>
      d.executeScript(`const c = document.querySelector('[data-item-id="item_file"]');
        if (!c) return null; const r = c.getBoundingClientRect(); return { x: r.x + r.width / 2, y: r.y + r.height / 2 };`),
    { what: "the widget" },
  );
  const start = { x: Math.round(g.X + rect.x), y: Math.round(g.Y + rect.y) };
  w.x("xdotool", ["mousemove", `${start.x}`, `${start.y}`]);
  await sleep(200);
  w.x("xdotool", ["mousedown", "1"]);
  for (let i = 1; i <= 6; i++) {
    w.x("xdotool", ["mousemove", `${start.x + i * 5}`, `${start.y}`]);
    await sleep(80);
  }
  await sleep(300);
  const drop = { x: 1650, y: 500 };
  for (let i = 1; i <= 10; i++) {
    w.x("xdotool", [
      "mousemove",
      `${Math.round(start.x + 30 + ((drop.x - start.x - 30) * i) / 10)}`,
      `${Math.round(start.y + ((drop.y - start.y) * i) / 10)}`,
    ]);
    await sleep(60);
  }
  // Out of the window with the button held: the window gets out of the way.
  await waitFor(() => !mainVisible(w), { what: "the window to hide during the drag" });
  w.x("xdotool", ["mousemove", `${drop.x + 5}`, `${drop.y + 5}`]);
  await sleep(150);
  w.x("xdotool", ["mouseup", "1"]);
  await waitFor(() => target.log.includes("dropped"), { what: "the drop" });
  assert.match(target.log, new RegExp(`^dropped file://${file.replace(/[.]/g, "\\.")}$`, "m"));
  // The drag is over: the window is back.
  await waitFor(() => mainVisible(w), { what: "the window to come back" });

  // The tray's reset, answered Yes: centred at 540 x 960 on the second
  // monitor, where the window is, not on the primary one.
  await w.invoke("set_window_size", { width: 400, height: 500 });
  w.x("xdotool", ["windowmove", id, "2100", "40"]);
  await waitFor(() => geometry(w, id).X === 2100 && geometry(w, id).WIDTH === 400, {
    what: "the window to move to the second monitor",
  });
  await w.clickTrayMenu("WindowReset");
  const title = "Lumarix - Reset Window";
  const [question] = await waitFor(() => w.visibleWindowsNamed(title).length && w.visibleWindowsNamed(title), {
    what: "the reset question",
  });
  w.x("xdotool", ["windowactivate", "--sync", question]);
  w.x("xdotool", ["key", "alt+y"]);
  await waitFor(() => w.visibleWindowsNamed(title).length === 0, { what: "the question to close" });
  await waitFor(() => {
    const now = geometry(w, id);
    return now.X === 1920 + (1920 - 540) / 2 && now.Y === (1080 - 960) / 2 && now.WIDTH === 540 && now.HEIGHT === 960;
  }, { what: "the window centred at 540 x 960 on the second monitor" });
});

test("file widgets drag out one right after another: every drag arrives", async (t) => {
  const w = await World.create();
  t.after(() => w.close());
  const files = ["a.txt", "b.txt"].map((name) => join(w.env.HOME, name));
  for (const f of files) writeFileSync(f, "numbers\n");
  w.writeStore({
    settings: { language: "en" },
    profile_data: {
      profiles: [{ id: "profile_1", name: "Home", tabs: [], items: [] }],
      activeProfileId: "profile_1",
      commonTabs: [{ id: "general", name: "General", icon: "LayoutGrid", iconType: "preset" }],
      commonItems: files.map((f, i) => ({
        id: `item_${i}`, tabId: "general", x: i * 2, y: 0, w: 2, h: 2, type: "url", title: `File ${i}`, targetPath: f,
      })),
      isIdSanitized: true,
    },
  });
  const target = await startDropTarget(w, 1450, 300);
  const d = await w.launch([]);
  const [id] = await waitFor(() => mainVisible(w) && w.visibleWindowsNamed("Lumarix"), { what: "the window" });
  const g = geometry(w, id);
  const centre = (item) =>
    waitFor(
      () =>
        d.executeScript(`const c = document.querySelector('[data-item-id="${item}"]');
          if (!c) return null; const r = c.getBoundingClientRect(); return { x: r.x + r.width / 2, y: r.y + r.height / 2 };`),
      { what: `the widget ${item}` },
    );
  const starts = [];
  for (const i of [0, 1]) {
    const r = await centre(`item_${i}`);
    starts.push({ x: Math.round(g.X + r.x), y: Math.round(g.Y + r.y) });
  }
  const scrollLeft = () => d.executeScript("return [...document.querySelectorAll('*')].reduce((m, e) => Math.max(m, e.scrollLeft), 0)");

  // Four drags, alternating between the two widgets, each as soon as the
  // window is back from the one before: out over the drop target, let go.
  const drop = { x: 1650, y: 500 };
  for (let n = 0; n < 4; n++) {
    const start = starts[n % 2];
    const before = (target.log.match(/^dropped /gm) ?? []).length;
    w.x("xdotool", ["mousemove", `${start.x}`, `${start.y}`]);
    w.x("xdotool", ["mousedown", "1"]);
    for (let i = 1; i <= 4; i++) {
      w.x("xdotool", ["mousemove", `${start.x + i * 6}`, `${start.y}`]);
      await sleep(30);
    }
    for (let i = 1; i <= 8; i++) {
      w.x("xdotool", [
        "mousemove",
        `${Math.round(start.x + 24 + ((drop.x - start.x - 24) * i) / 8)}`,
        `${Math.round(start.y + ((drop.y - start.y) * i) / 8)}`,
      ]);
      await sleep(30);
    }
    await waitFor(() => !mainVisible(w), { what: `the window to hide during drag ${n + 1}` });
    w.x("xdotool", ["mousemove", `${drop.x + 5}`, `${drop.y + 5}`]);
    await sleep(50);
    w.x("xdotool", ["mouseup", "1"]);
    await waitFor(() => (target.log.match(/^dropped /gm) ?? []).length === before + 1, { what: `drop ${n + 1}` });
    assert.match(target.log.trim().split("\n").at(-1), new RegExp(`^dropped file://${files[n % 2].replace(/[.]/g, "\\.")}$`));
    await waitFor(() => mainVisible(w), { what: `the window back after drag ${n + 1}` });
    assert.equal(await scrollLeft(), 0, `the board scrolled sideways in drag ${n + 1}`);
  }
});
