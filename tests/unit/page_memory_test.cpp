#include "shell/components/page_memory.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app_fixture.hpp"
#include "build_settings.hpp"
#include "lib/web_extensions.hpp"

namespace {

using shell::WindowEvent;

// The web engine is asked to give memory back once a while after the page
// loaded or a window hid, once for any number of reasons close together,
// and not when the hidden window is shown again before it.
TEST(PageMemory, ReleasesOnceAfterLoadOrHideAndNotWhenShownAgain) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, WindowEvent>> events;
    int releases;
  };
  const Case cases[] = {
      {"page loaded", {{"main", WindowEvent::PageLoaded}}, 1},
      {"hidden", {{"main", WindowEvent::Hidden}}, 1},
      {"hidden, shown again", {{"main", WindowEvent::Hidden}, {"main", WindowEvent::Shown}}, 0},
      {"hidden, shown, hidden",
       {{"main", WindowEvent::Hidden}, {"main", WindowEvent::Shown}, {"main", WindowEvent::Hidden}},
       1},
      {"both pages loaded",
       {{"main", WindowEvent::PageLoaded}, {"eyedropper", WindowEvent::PageLoaded}},
       1},
      {"loaded, then shown", {{"main", WindowEvent::PageLoaded}, {"main", WindowEvent::Shown}}, 1},
      {"hidden twice", {{"main", WindowEvent::Hidden}, {"main", WindowEvent::Hidden}}, 1},
      {"moved and focused", {{"main", WindowEvent::Moved}, {"main", WindowEvent::Focused}}, 0},
  };
  for (const auto& c : cases) {
    shell::Builder b = fake::program_builder();
    b.plugin(std::make_unique<shell::PageMemoryComponent>());
    fake::AppFixture f(std::move(b));
    f.platform->delayed.clear();
    for (const auto& [label, event] : c.events) f.app->on_window_event(*f.window(label), event);
    for (const auto& [ms, fn] : f.platform->delayed) EXPECT_GE(ms, 1000u) << c.what;
    f.platform->run_delayed();
    EXPECT_EQ(f.window("main")->memory_releases + f.window("eyedropper")->memory_releases,
              c.releases)
        << c.what;
  }
}

TEST(PageMemory, ExtensionsAreFoundAsInstalledOrInTheBuildTree) {
  namespace fs = std::filesystem;
  for (const char* layout : {"installed", "build tree", "neither"}) {
    fake::TempDir dir;
    const fs::path bin = dir.path() / "bin";
    fs::create_directories(bin);
    fs::path expected;
    if (std::string(layout) == "installed") expected = bin / lmx::kWebExtensionsFromBinDir;
    if (std::string(layout) == "build tree") expected = bin / lmx::kWebExtensionsInBuildTree;
    if (!expected.empty()) fs::create_directories(expected);
    EXPECT_EQ(lmx::find_web_extensions_dir(bin),
              expected.empty() ? "" : expected.lexically_normal().string())
        << layout;
  }
}

}  // namespace
