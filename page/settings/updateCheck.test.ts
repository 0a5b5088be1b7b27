import { afterEach, describe, expect, it, vi } from "vitest";
import {
  entryFromDocument,
  fetchUpdateInfo,
  isFetchableAddress,
  isNewerVersion,
  isOpenableDownload,
} from "./updateCheck";

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe("isNewerVersion", () => {
  it("compares the numbers part by part", () => {
    const cases: [string, string, boolean][] = [
      ["1.0.0", "1.0.1", true],
      ["1.0.0", "v1.1", true],
      ["1.0.0", "V2", true],
      ["1.0.0", "1.0.0.1", true],
      ["1.0.0", "1.10.0", true],
      ["1.9.0", "1.10", true],
      ["v1.0.0", "1.0.1", true],
      ["1.0.0", "1.0", false],
      ["1.0.0", "1.0.0", false],
      ["1.0.0", "0.9.9", false],
      ["1.0.0", "1.0.1-beta", false],
      ["1.0.0", "vv2", false],
      ["1.0.0", "", false],
      ["2.0.0", "1.99.99", false],
      ["1.0.0", "1e999.0", false],
    ];
    for (const [current, latest, expected] of cases) {
      expect(isNewerVersion(current, latest), `${current} -> ${latest}`).toBe(expected);
    }
  });
});

describe("the version document", () => {
  it("takes its default entry, else its top level, every field by type", () => {
    const cases: [string, unknown, unknown][] = [
      [
        "top level",
        { version: "1.2.0", releaseNotes: "a\nb", downloadUrl: "https://x/d" },
        { version: "1.2.0", releaseNotes: "a\nb", downloadUrl: "https://x/d" },
      ],
      [
        "default wins over the top level",
        { version: "9.0.0", default: { version: "1.1.0" } },
        { version: "1.1.0", releaseNotes: "", downloadUrl: "" },
      ],
      ["a default without a version", { version: "9.0.0", default: { releaseNotes: "x" } }, null],
      ["a default that is no object", { version: "9.0.0", default: "1.1.0" }, null],
      ["a version that is a number", { version: 2 }, null],
      ["an empty version", { version: "" }, null],
      [
        "notes and address of the wrong type",
        { version: "2.0", releaseNotes: ["x"], downloadUrl: { href: "https://x" } },
        { version: "2.0", releaseNotes: "", downloadUrl: "" },
      ],
      ["no version at all", { releaseNotes: "x" }, null],
      ["a list", [{ version: "2.0" }], null],
      ["a text", "2.0", null],
    ];
    for (const [name, doc, expected] of cases) {
      expect(entryFromDocument(doc), name).toEqual(expected);
    }
  });

  it("asks only web addresses, and opens only https downloads", () => {
    expect(isFetchableAddress("https://example.org/v.json")).toBe(true);
    expect(isFetchableAddress("http://127.0.0.1:8080/v.json")).toBe(true);
    expect(isFetchableAddress("file:///etc/passwd")).toBe(false);
    expect(isFetchableAddress("")).toBe(false);
    expect(isOpenableDownload("https://example.org/setup")).toBe(true);
    for (const url of ["http://example.org/setup", "file:///tmp/x", "javascript:alert(1)", "x"]) {
      expect(isOpenableDownload(url), url).toBe(false);
    }
  });
});

describe("fetchUpdateInfo", () => {
  const url = "https://example.org/version.json";
  const answer = (body: string, init: ResponseInit = {}) =>
    vi.fn<typeof fetch>(() => Promise.resolve(new Response(body, init)));

  it("gives a newer version with its notes, asking without cache or credentials", async () => {
    const fetch = answer(
      JSON.stringify({ default: { version: "v1.2.0", releaseNotes: "Fixes\nMore" } }),
    );
    await expect(fetchUpdateInfo({ url, current: "1.0.0", fetch })).resolves.toEqual({
      version: "v1.2.0",
      releaseNotes: "Fixes\nMore",
      downloadUrl: "",
    });
    expect(fetch).toHaveBeenCalledWith(
      url,
      expect.objectContaining({ cache: "no-store", credentials: "omit" }),
    );
    await expect(
      fetchUpdateInfo({ url, current: "1.2.0", fetch: answer('{"version":"1.2.0"}') }),
    ).resolves.toBeNull();
  });

  it("gives none, with a warning only, whenever the check fails", async () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    const cases: [string, typeof fetch][] = [
      ["an error status", answer('{"version":"9.0"}', { status: 404 })],
      ["a body that is not JSON", answer("<html>Not found</html>")],
      ["a document without a version", answer('{"latest":"9.0"}')],
      ["a network failure", vi.fn<typeof fetch>(() => Promise.reject(new TypeError("offline")))],
      [
        "a document too large",
        answer(JSON.stringify({ version: "9.0", releaseNotes: "x".repeat(200) })),
      ],
    ];
    for (const [name, fetch] of cases) {
      await expect(
        fetchUpdateInfo({ url, current: "1.0.0", fetch, maxBytes: 100 }),
        name,
      ).resolves.toBeNull();
    }
    expect(warn).toHaveBeenCalledWith("Failed to fetch update info:", 404);
    expect(warn).toHaveBeenCalledTimes(cases.length);
  });

  it("stops the download of a document past its limit, declared or not", async () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    const chunk = new Uint8Array(1024).fill(32);
    /** A body that never ends, counting the bytes taken from it, and the request's signal. */
    const endless = (headers: Record<string, string>) => {
      const seen = { bytes: 0, signal: undefined as AbortSignal | undefined };
      const fetch = vi.fn<typeof globalThis.fetch>((_url, init) => {
        seen.signal = init?.signal ?? undefined;
        const body = new ReadableStream<Uint8Array>(
          {
            pull(controller) {
              seen.bytes += chunk.byteLength;
              controller.enqueue(chunk);
            },
          },
          { highWaterMark: 0 },
        );
        return Promise.resolve(new Response(body, { headers }));
      });
      return { seen, fetch };
    };
    const cases = [
      ["a declared length", { "content-length": String(2 ** 30) }, 0],
      ["no declared length", {}, 8 * 1024 + chunk.byteLength],
    ] as const;
    for (const [name, headers, readAtMost] of cases) {
      const { seen, fetch } = endless(headers);
      await expect(
        fetchUpdateInfo({ url, current: "1.0.0", fetch, maxBytes: 8 * 1024 }),
        name,
      ).resolves.toBeNull();
      expect(seen.bytes, name).toBeLessThanOrEqual(readAtMost);
      expect(seen.signal?.aborted, name).toBe(true);
    }
    expect(warn).toHaveBeenCalledWith(
      "Error checking for updates:",
      expect.objectContaining({ message: expect.stringMatching(/too large/) }),
    );
  });

  it("gives up after its time-out, also while the body is still coming", async () => {
    vi.useFakeTimers();
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    const never = vi.fn<typeof fetch>(
      (_url, init) =>
        new Promise((_resolve, reject) => {
          init?.signal?.addEventListener("abort", () => reject(init.signal?.reason));
        }),
    );
    const slowBody = vi.fn<typeof fetch>((_url, init) => {
      const body = new ReadableStream<Uint8Array>({
        start(controller) {
          controller.enqueue(new TextEncoder().encode('{"version":'));
          init?.signal?.addEventListener("abort", () => controller.error(init.signal?.reason));
        },
      });
      return Promise.resolve(new Response(body));
    });
    for (const fetch of [never, slowBody]) {
      const pending = fetchUpdateInfo({ url, current: "1.0.0", fetch, timeoutMs: 10_000 });
      await vi.advanceTimersByTimeAsync(9_999);
      expect(warn).not.toHaveBeenCalled();
      await vi.advanceTimersByTimeAsync(1);
      await expect(pending).resolves.toBeNull();
      expect(warn).toHaveBeenCalledWith("Error checking for updates:", expect.any(Error));
      warn.mockClear();
    }
  });
});
