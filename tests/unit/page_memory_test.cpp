#include "shell/components/page_memory.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app_fixture.hpp"
#include "build_settings.hpp"
#include "lib/host_settings.hpp"
#include "lib/web_extensions.hpp"

namespace {

using shell::WindowEvent;

// What a case does, in order: a window event, the page's "changed" call from
// the main window, or the timers that are due running.
struct Step {
  enum Kind { Event, Changed, Timers } kind;
  const char* label = "main";
  WindowEvent event = WindowEvent::Moved;
};
Step ev(const char* label, WindowEvent e) { return {Step::Event, label, e}; }
const Step kChanged{Step::Changed};
const Step kTimers{Step::Timers};

// The web engine is asked to give memory back once a while after the page
// loaded, a window hid or the page made a large change; once for any number
// of reasons close together; not when the hidden window is shown again
// before it; and, while the window is shown, only after a quiet period
// without input.
TEST(PageMemory, ReleasesOnceAWhileAfterLoadHideOrLargeChangeAndNeverDuringInput) {
  struct Case {
    const char* what;
    bool shown;  // the main window at the start
    std::vector<Step> steps;
    int releases;
  };
  const auto loaded = ev("main", WindowEvent::PageLoaded);
  const auto hidden = ev("main", WindowEvent::Hidden);
  const auto shown = ev("main", WindowEvent::Shown);
  const auto input = ev("main", WindowEvent::Input);
  const Case cases[] = {
      {"page loaded", true, {loaded, kTimers}, 1},
      {"hidden", false, {hidden, kTimers}, 1},
      {"hidden, shown again", true, {hidden, shown, kTimers}, 0},
      {"hidden, shown, hidden", false, {hidden, shown, hidden, kTimers}, 1},
      {"both pages loaded", true, {loaded, ev("eyedropper", WindowEvent::PageLoaded), kTimers}, 1},
      {"loaded, then shown", true, {loaded, shown, kTimers}, 1},
      {"hidden twice", false, {hidden, hidden, kTimers}, 1},
      {"moved and focused",
       true,
       {ev("main", WindowEvent::Moved), ev("main", WindowEvent::Focused), kTimers},
       0},
      {"large change while shown", true, {kChanged, kTimers}, 1},
      {"large change, then typing", true, {kChanged, input, kTimers}, 0},
      {"large change, typing, then quiet", true, {kChanged, input, kTimers, kTimers}, 1},
      {"typing through two quiet periods", true, {kChanged, input, kTimers, input, kTimers}, 0},
      {"loaded while the user types", true, {loaded, input, kTimers}, 0},
      {"loaded, typing, then quiet", true, {loaded, input, kTimers, kTimers}, 1},
      {"large change, then hidden", true, {kChanged, hidden, kTimers}, 1},
      {"large change made hidden", false, {kChanged, kTimers}, 0},
      {"hidden, then a large change", false, {hidden, kChanged, kTimers}, 1},
      {"input before a hide does not hold its release", false, {input, hidden, kTimers}, 1},
  };
  for (const auto& c : cases) {
    shell::Builder b = fake::program_builder();
    b.plugin(std::make_unique<shell::PageMemoryComponent>());
    fake::AppFixture f(std::move(b));
    f.platform->delayed.clear();
    f.window("main")->visible = c.shown;
    for (const auto& step : c.steps) {
      if (step.kind == Step::Event) f.app->on_window_event(*f.window(step.label), step.event);
      if (step.kind == Step::Changed) {
        const auto r = f.call("main", "plugin:page-memory|changed");
        EXPECT_EQ(r.envelope.value("ok", false), true) << c.what << ": " << r.envelope.dump();
      }
      if (step.kind == Step::Timers) {
        for (const auto& [ms, fn] : f.platform->delayed) EXPECT_GE(ms, 1000u) << c.what;
        f.platform->run_delayed();
      }
    }
    EXPECT_EQ(f.window("main")->memory_releases + f.window("eyedropper")->memory_releases,
              c.releases)
        << c.what;
  }
}

// With a trim of the working set due a while after a hide, the release
// waits for it and runs just before it (one wake-up of the hidden web
// process for both); the release's own timer then does nothing. A trim that
// never comes leaves the release to its timer, a little after the trim's
// time; a trim with nothing pending (shown, or already released) runs alone.
TEST(PageMemory, TheReleaseAfterAHideJoinsTheTrim) {
  struct Case {
    const char* what;
    std::optional<unsigned> trim_ms;  // after a hide; none: no trim follows
    std::vector<const char*> steps;   // "hide", "show", "trim", "timers"
    std::vector<std::string> timeline;
    std::optional<unsigned> timer_ms;  // of the release, posted at the hide
  };
  const Case cases[] = {
      {"trim comes", 30000, {"hide", "trim", "timers"}, {"release_page_memory", "trim"}, 35000},
      {"trim at once", 0, {"hide", "trim", "timers"}, {"release_page_memory", "trim"}, 5000},
      {"trim never comes", 30000, {"hide", "timers"}, {"release_page_memory"}, 35000},
      {"no trim after a hide", std::nullopt, {"hide", "timers"}, {"release_page_memory"}, 5000},
      {"shown before the trim", 30000, {"hide", "show", "trim", "timers"}, {"trim"}, 35000},
      {"trim while shown", 30000, {"trim"}, {"trim"}, std::nullopt},
      {"second trim, one release",
       30000,
       {"hide", "trim", "trim", "timers"},
       {"release_page_memory", "trim", "trim"},
       35000},
  };
  for (const auto& c : cases) {
    shell::Builder b = fake::program_builder();
    auto owned =
        std::make_unique<shell::PageMemoryComponent>([&c](shell::App&) { return c.trim_ms; });
    shell::PageMemoryComponent* memory = owned.get();
    b.plugin(std::move(owned));
    fake::AppFixture f(std::move(b));
    f.platform->delayed.clear();
    auto* main = f.window("main");
    main->timeline.clear();
    for (const std::string step : c.steps) {
      if (step == "hide") f.app->on_window_event(*main, WindowEvent::Hidden);
      if (step == "show") f.app->on_window_event(*main, WindowEvent::Shown);
      if (step == "trim") {
        memory->run_with_pending_release(*f.app, [main] { main->timeline.emplace_back("trim"); });
      }
      if (step == "timers") {
        if (c.timer_ms) {
          ASSERT_EQ(f.platform->delayed.size(), 1u) << c.what;
          EXPECT_EQ(f.platform->delayed.front().first, *c.timer_ms) << c.what;
        }
        f.platform->run_delayed();
      }
    }
    EXPECT_EQ(main->timeline, c.timeline) << c.what;
  }
}

// The host reads the trim's time after a hide as the page does.
TEST(PageMemory, TheTrimAfterAHideIsReadFromTheSettings) {
  const std::pair<const char*, std::optional<unsigned>> cases[] = {
      {R"({})", 30000},
      {R"({"memoryTrimEnabled": false, "memoryTrimDelaySeconds": 10})", std::nullopt},
      {R"({"memoryTrimEnabled": true, "memoryTrimDelaySeconds": 0})", 0},
      {R"({"memoryTrimDelaySeconds": 45})", 45000},
      {R"({"memoryTrimDelaySeconds": 5000})", 120000},
      {R"({"memoryTrimDelaySeconds": -5})", 0},
      {R"({"memoryTrimDelaySeconds": "10", "memoryTrimEnabled": "no"})", 30000},
  };
  for (const auto& [settings, ms] : cases) {
    EXPECT_EQ(lmx::hidden_trim_delay_ms(shell::Json::parse(settings)), ms) << settings;
  }
  EXPECT_EQ(lmx::hidden_trim_delay_ms(std::nullopt), 30000u);
}

// The page's trim command brings the pending release forward.
TEST(PageMemory, TheTrimCommandReleasesFirst) {
  shell::Builder b = fake::program_builder();
  b.plugin(std::make_unique<shell::PageMemoryComponent>(
      [](shell::App&) { return std::optional<unsigned>(30000); }));
  fake::AppFixture f(std::move(b));
  f.app->on_window_event(*f.window("main"), WindowEvent::Hidden);
  testing::internal::CaptureStdout();
  EXPECT_EQ(f.call("main", "trim_working_set").envelope, fake::ok());
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(f.window("main")->memory_releases, 1);
  EXPECT_NE(out.find("orking"), std::string::npos) << out;  // the trim's line
  f.platform->run_delayed();
  EXPECT_EQ(f.window("main")->memory_releases, 1);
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
