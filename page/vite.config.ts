import { defineConfig } from "vitest/config";
import react from "@vitejs/plugin-react";
import { resolve } from "node:path";

// Chunks that the page loads on first use keep fixed base names so the
// embedded table always lists the same entries.
const LAZY_CHUNKS = [
  "EditableGrid",
  "ItemEditorDialog",
  "TabEditorDialog",
  "BatchImportDialog",
  "ImagePasteDialog",
  "TextPasteDialog",
  "DeletePastedAssetDialog",
  "LmxColorPicker",
];

export default defineConfig({
  plugins: [react()],
  base: "/",
  build: {
    outDir: process.env.LMX_PAGE_OUT ?? "dist",
    emptyOutDir: true,
    target: "es2022",
    assetsInlineLimit: 0,
    modulePreload: { polyfill: false },
    rollupOptions: {
      input: {
        main: resolve(import.meta.dirname, "index.html"),
        eyedropper: resolve(import.meta.dirname, "eyedropper.html"),
      },
      output: {
        entryFileNames: "assets/[name]-[hash:8].js",
        chunkFileNames: "assets/[name]-[hash:8].js",
        assetFileNames: "assets/[name]-[hash:8][extname]",
        manualChunks(id: string) {
          if (id.includes("/page/shell/")) return "event";
          const lazy = LAZY_CHUNKS.find((name) => id.endsWith(`/${name}.tsx`));
          return lazy;
        },
      },
    },
  },
  test: {
    environment: "jsdom",
    globals: true,
    setupFiles: ["./test-setup.ts"],
    include: ["**/*.test.ts", "**/*.test.tsx"],
    exclude: ["node_modules", "dist"],
  },
});
