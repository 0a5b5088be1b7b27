// Stored boards for the benchmarks: a mix of the widget kinds people keep,
// laid out on the default six-column grid.
const KINDS = [
  (i) => ({ type: "url", title: `Site ${i}`, targetPath: `https://example.org/page/${i}`, clickAction: "open" }),
  (i) => ({ type: "text", title: `Note ${i}`, textContent: `Snippet number ${i}\nsecond line`, textAction: "copy" }),
  (i) => ({ type: "folder", title: `Folder ${i}`, targetPath: "/tmp", clickAction: "open" }),
  (i) => ({ type: "color", title: `Colour ${i}`, colorValue: `#${((i * 2654435761) >>> 8).toString(16).padStart(6, "0").slice(0, 6)}` }),
  (i) => ({ type: "app", title: `Tool ${i}`, targetPath: ["/usr/bin/env", "/usr/bin/git", "/usr/bin/make", "/usr/bin/node"][i % 4], clickAction: "open" }),
  (i) => ({ type: "action", title: `Settings ${i}`, actionType: "open-settings" }),
];

function items(tabId, n, prefix) {
  return Array.from({ length: n }, (_, i) => ({
    id: `${prefix}_${i}`,
    tabId,
    x: i % 6,
    y: Math.floor(i / 6),
    w: 1,
    h: 1,
    ...KINDS[i % KINDS.length](i),
  }));
}

/**
 * A store with `n` widgets on the common tab and, when asked, a second tab of
 * `secondTab` widgets and a third of `thirdTab`.
 */
export function boardStore(n, { secondTab = 0, thirdTab = 0 } = {}) {
  const tabs = [
    ["tab_big", "Big", secondTab],
    ["tab_mid", "Middle", thirdTab],
  ].filter(([, , count]) => count > 0);
  return {
    settings: { language: "en", checkForUpdates: false },
    profile_data: {
      profiles: [
        {
          id: "profile_1",
          name: "Home",
          tabs: tabs.map(([id, name]) => ({ id, name, icon: "Folder", iconType: "preset" })),
          items: tabs.flatMap(([id, , count]) => items(id, count, id)),
        },
      ],
      activeProfileId: "profile_1",
      commonTabs: [{ id: "general", name: "General", icon: "LayoutGrid", iconType: "preset" }],
      commonItems: items("general", n, "item"),
      isIdSanitized: true,
    },
  };
}
