import { defineConfig } from "vitest/config";
import react from "@vitejs/plugin-react";
import { resolve } from "node:path";

// Chunks that the page loads on first use (`React.lazy` of `ItemEditorDialog`,
// `TabEditorDialog`, ...) take the base name of their module by themselves.
// They must not be named through `manualChunks`: a manual chunk also takes
// in every module it imports, so the board and the dialogs' shared code would
// move into it and the entry would load it at start-up.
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
          return undefined;
        },
      },
    },
  },
  test: {
    environment: "jsdom",
    globals: true,
    setupFiles: ["./test-setup.ts"],
    // Tests wait on conditions; this only bounds a test that never gets
    // there. Lazily loaded parts take seconds to load on a busy machine.
    testTimeout: 30_000,
    include: ["**/*.test.ts", "**/*.test.tsx"],
    exclude: ["node_modules", "dist"],
  },
});
