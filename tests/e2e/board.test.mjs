import { test } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync, writeFileSync, chmodSync, readFileSync, existsSync } from "node:fs";
import { join } from "node:path";
import { By, until } from "selenium-webdriver";
import { World, waitFor } from "./harness.mjs";

// A stand-in default program for web links and folders that records what
// it was asked to open.
function installRecorder(w) {
  const bin = join(w.root, "bin");
  mkdirSync(bin, { recursive: true });
  const log = join(w.root, "opened.log");
  const script = join(bin, "recorder");
  writeFileSync(script, `#!/bin/sh\nfor a in "$@"; do printf '%s\\n' "$a" >> '${log}'; done\n`);
  chmodSync(script, 0o755);
  const apps = join(w.env.XDG_DATA_HOME, "applications");
  mkdirSync(apps, { recursive: true });
  writeFileSync(
    join(apps, "rec.desktop"),
    `[Desktop Entry]\nType=Application\nName=Recorder\nExec=${script} %u\nMimeType=inode/directory;x-scheme-handler/https;x-scheme-handler/http;\n`,
  );
  writeFileSync(
    join(w.env.XDG_CONFIG_HOME, "mimeapps.list"),
    "[Default Applications]\ninode/directory=rec.desktop\nx-scheme-handler/https=rec.desktop\nx-scheme-handler/http=rec.desktop\n",
  );
  return () => (existsSync(log) ? readFileSync(log, "utf8").split("\n").filter(Boolean) : []);
}

test("clicking widgets opens them with the default program and hides the window when asked", async (t) => {
  const w = await World.create();
  t.after(() => w.close());
  const opened = installRecorder(w);
  const folder = join(w.env.HOME, "Projects");
  mkdirSync(folder);
  const item = (id, x, fields) => ({ id, tabId: "general", x, y: 0, w: 1, h: 1, ...fields });
  w.writeStore({
    settings: { language: "en" },
    profile_data: {
      profiles: [{ id: "profile_1", name: "Home", tabs: [], items: [] }],
      activeProfileId: "profile_1",
      commonTabs: [{ id: "general", name: "General", icon: "LayoutGrid", iconType: "preset" }],
      commonItems: [
        item("item_link", 0, { type: "url", title: "Docs", targetPath: "https://example.org/docs", clickAction: "open" }),
        item("item_dir", 1, { type: "folder", title: "Projects", targetPath: folder, clickAction: "open", closeAfterAction: true }),
      ],
      isIdSanitized: true,
    },
  });
  const d = await w.launch();
  await waitFor(() => w.visibleWindowsNamed("Lumarix").length === 1, { what: "the window" });
  const card = (id) => d.wait(until.elementLocated(By.css(`[data-testid="widget-card"][data-item-id="${id}"]`)), 10000);

  await (await card("item_link")).click();
  await waitFor(() => opened().includes("https://example.org/docs"), { what: "the link to open" });
  assert.equal(w.visibleWindowsNamed("Lumarix").length, 1);

  await (await card("item_dir")).click();
  await waitFor(() => opened().some((a) => a === folder || a === `file://${folder}`), { what: "the folder to open" });
  await waitFor(() => w.visibleWindowsNamed("Lumarix").length === 0, { what: "the window to hide" });
});
