import { afterEach, describe, expect, it } from "vitest";
import { appIconsIn, DOCUMENT_DATA_ID, takeStoreSnapshot } from "./storeSnapshot";

function putData(text: string) {
  const element = document.createElement("script");
  element.type = "application/json";
  element.id = DOCUMENT_DATA_ID;
  element.textContent = text;
  document.head.append(element);
}

afterEach(() => document.getElementById(DOCUMENT_DATA_ID)?.remove());

describe("takeStoreSnapshot", () => {
  it("reads the store file's values and takes the element out of the document", () => {
    // The host writes "<" inside strings as \u003c.
    putData(
      JSON.stringify({
        "store.json": {
          recovered: null,
          read: ["settings", "profile_data", "tabs"],
          values: { settings: { language: "ja" }, profile_data: { n: 1 }, other: 1 },
        },
      }).replace(/</g, "\\u003c"),
    );
    const snapshot = takeStoreSnapshot(document, "store.json");
    expect(document.getElementById(DOCUMENT_DATA_ID)).toBeNull();
    expect(snapshot).toEqual({
      recovered: null,
      read: new Set(["settings", "profile_data", "tabs"]),
      // A value of a key not read is no answer to anything.
      values: new Map<string, unknown>([
        ["settings", { language: "ja" }],
        ["profile_data", { n: 1 }],
      ]),
    });
    expect(takeStoreSnapshot(document, "store.json")).toBeNull();
  });

  it("keeps the host's notice and a stored text holding markup", () => {
    putData(
      '{"store.json":{"recovered":"moved \\u003cx\\u003e aside","read":["settings"],' +
        '"values":{"settings":{"t":"\\u003c/script\\u003e"}}}}',
    );
    const snapshot = takeStoreSnapshot(document, "store.json");
    expect(snapshot?.recovered).toBe("moved <x> aside");
    expect(snapshot?.values.get("settings")).toEqual({ t: "</script>" });
  });

  it.each([
    ["not JSON", "{"],
    ["another file", '{"other.json":{"recovered":null,"read":[],"values":{}}}'],
    ["a notice of another type", '{"store.json":{"recovered":1,"read":[],"values":{}}}'],
    ["keys that are not texts", '{"store.json":{"recovered":null,"read":[1],"values":{}}}'],
    ["no list of keys", '{"store.json":{"recovered":null,"values":{}}}'],
    ["values in a list", '{"store.json":{"recovered":null,"read":[],"values":[]}}'],
  ])("is no snapshot for %s", (_, text) => {
    putData(text);
    expect(takeStoreSnapshot(document, "store.json")).toBeNull();
    expect(document.getElementById(DOCUMENT_DATA_ID)).toBeNull();
  });

  it("is no snapshot when the document came without data", () => {
    expect(takeStoreSnapshot(document, "store.json")).toBeNull();
  });
});

describe("appIconsIn", () => {
  it("keeps the icons given as pictures' data by path, and nothing else", () => {
    const png = "data:image/png;base64,AAAA";
    const data = {
      "store.json": {},
      appIcons: { "/usr/bin/a": png, "/b": "https://x/y.png", "/c": 5, "/d": "data:text/html,<b>" },
    };
    expect(appIconsIn(data)).toEqual(new Map([["/usr/bin/a", png]]));
    for (const none of [null, "text", {}, { appIcons: [png] }]) {
      expect(appIconsIn(none)).toEqual(new Map());
    }
  });
});
