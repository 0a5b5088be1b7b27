// A pasted picture's file goes to the trash of its own file system when the
// data folder lies on another one than the home trash, as the desktop's
// trash readers expect; where no trash can take it, the user chooses.
import { test } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { copyFileSync, existsSync, mkdirSync, readFileSync, readdirSync, renameSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { By, until } from "selenium-webdriver";
import { World, waitFor } from "./harness.mjs";

const PICTURE = new URL("../../icons/32x32.png", import.meta.url).pathname;

const storedIds = (w) => {
  try {
    return JSON.parse(readFileSync(w.storePath, "utf8")).profile_data.commonItems.map((i) => i.id);
  } catch {
    return [];
  }
};

test("a picture on another file system goes to that file system's trash, or the user chooses", async (t) => {
  const w = await World.create();
  // The data folder on a file system of its own: a tmpfs over the
  // configuration folder (mounting needs root; a container may refuse it).
  const config = w.env.XDG_CONFIG_HOME;
  const mounted =
    process.getuid() === 0 ? spawnSync("mount", ["-t", "tmpfs", "-o", "size=16m,mode=0700", "tmpfs", config], { encoding: "utf8" }) : null;
  t.after(async () => {
    if (mounted?.status === 0) spawnSync("umount", ["-l", config]);
    await w.close();
  });
  if (mounted?.status !== 0) {
    t.skip(`a second file system could not be mounted: ${mounted ? mounted.stderr.trim() : "not root"}`);
    return;
  }
  const pasted = join(w.dataDir, "pasted_images");
  mkdirSync(pasted, { recursive: true });
  const picture = (id, x) => {
    const targetPath = join(pasted, `LMX_Paste_${id}.png`);
    copyFileSync(PICTURE, targetPath);
    return { id, tabId: "general", type: "image", title: id, targetPath, isPastedAsset: true, x, y: 0, w: 1, h: 1 };
  };
  const items = [picture("first", 0), picture("second", 1)];
  w.writeStore({
    settings: { language: "en" },
    profile_data: {
      profiles: [{ id: "profile_1", name: "Home", tabs: [], items: [] }],
      activeProfileId: "profile_1",
      commonTabs: [{ id: "general", name: "General", icon: "LayoutGrid" }],
      commonItems: items,
      isIdSanitized: true,
    },
  });
  const d = await w.launch();
  const win = await waitFor(() => w.visibleWindowsNamed("Lumarix")[0], { what: "the window" });
  await d.wait(until.elementLocated(By.css('[data-testid="board"]')), 15000);
  const dialogTitle = () => d.executeScript('return document.querySelector(".dialog-header h3")?.textContent ?? null');
  const button = (text) => d.wait(until.elementLocated(By.xpath(`//button[contains(., '${text}')]`)), 15000);
  const askToTrash = async (item) => {
    w.x("xdotool", ["windowactivate", "--sync", win]);
    // The Delete key deletes the widget under the pointer in Edit Mode.
    const editMode = () => d.executeScript('return document.querySelector(".app-container.edit-mode") !== null');
    if (!(await editMode())) {
      w.x("xdotool", ["key", "--clearmodifiers", "ctrl+e"]);
      await waitFor(editMode, { what: "Edit Mode" });
    }
    await d.wait(until.elementLocated(By.css(`[data-widget-id="${item.id}"]`)), 15000);
    const card = await d.executeScript(
      `const r = document.querySelector('[data-widget-id="${item.id}"]').getBoundingClientRect();
       return [r.left + r.width / 2, r.top + r.height / 2];`,
    );
    const origin = /Position: (-?\d+),(-?\d+)/.exec(w.x("xdotool", ["getwindowgeometry", win]).out);
    const [x, y] = [Math.round(+origin[1] + card[0]), Math.round(+origin[2] + card[1])];
    await waitFor(
      async () => {
        w.x("xdotool", ["mousemove", String(x + 1), String(y), "mousemove", String(x), String(y)]);
        w.x("xdotool", ["key", "Delete"]);
        return waitFor(async () => (await dialogTitle()) === "Delete Pasted Image Widget", { timeout: 3000 });
      },
      { what: "the pasted-picture question" },
    );
    await (await button("Move File to Trash & Delete")).click();
  };
  const homeTrash = join(w.env.XDG_DATA_HOME, "Trash");
  const ownTrash = join(config, `.Trash-${process.getuid()}`);
  const trashList = () => w.x("trash-list", []);

  // The trash at the top of the data folder's file system takes the file,
  // and the desktop's trash reader finds it where it came from.
  const [first, second] = items;
  await askToTrash(first);
  await waitFor(() => !storedIds(w).includes(first.id), { what: "the first widget deleted" });
  assert.deepEqual(readdirSync(join(ownTrash, "files")), ["LMX_Paste_first.png"]);
  assert.ok(!existsSync(first.targetPath));
  assert.ok(!existsSync(homeTrash));
  const listed = trashList();
  assert.equal(listed.code, 0, listed.err);
  assert.match(listed.out, new RegExp(` ${first.targetPath.replace(/[.*+?^${}()|[\]\\/]/g, "\\$&")}$`, "m"));

  // The first deletion's toast goes before the next question, so that the
  // check below sees only what the failed deletion shows.
  await waitFor(
    async () => (await d.findElements(By.xpath("//*[contains(text(), 'Deleted widget')]"))).length === 0,
    { what: "the first deletion's toast to go" },
  );

  // No trash can take the file: the user is told, and the widget and its
  // file stay until the user deletes the file for good.
  renameSync(ownTrash, join(config, "taken"));
  writeFileSync(ownTrash, "not a folder");
  await askToTrash(second);
  const alert = await d.wait(until.elementLocated(By.css('[role="alert"]')), 15000);
  assert.match(await alert.getText(), /could not be moved to the Trash: No trash on the file system of .* can take the file/);
  assert.ok(storedIds(w).includes(second.id));
  assert.equal(await d.findElements(By.xpath("//*[contains(., 'Deleted widget')]")).then((e) => e.length), 0);
  await (await button("Keep Widget")).click();
  await waitFor(async () => (await dialogTitle()) === null, { what: "the question to close" });
  assert.ok(existsSync(second.targetPath));
  assert.ok(storedIds(w).includes(second.id));

  await askToTrash(second);
  await (await button("Delete for Good")).click();
  await waitFor(() => !storedIds(w).includes(second.id), { what: "the second widget deleted" });
  assert.ok(!existsSync(second.targetPath));
  assert.ok(!existsSync(homeTrash));
});
