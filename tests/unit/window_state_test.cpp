#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "app_fixture.hpp"
#include "shell/components/core_plugins.hpp"

namespace {

namespace fs = std::filesystem;

// A wrong-typed field loses only itself (a text as "maximized" once aborted
// the program at every start); entries that are no geometry are left out.
TEST(WindowState, EachEntryAndFlagIsReadByType) {
  const auto states = shell::parse_window_states(R"({
    "main": {"x": 10, "y": 20, "width": 540, "height": 960, "maximized": "yes", "fullscreen": 1},
    "eyedropper": {"x": 1, "y": 2, "width": 170, "height": 48, "maximized": true},
    "bad": {"x": "1", "y": 2, "width": 3, "height": 4},
    "null": null
  })");
  ASSERT_EQ(states.size(), 2u);
  const auto& main = states.at("main");
  EXPECT_EQ(main.position.x, 10);
  EXPECT_EQ(main.width, 540);
  EXPECT_FALSE(main.maximized);
  EXPECT_FALSE(main.fullscreen);
  EXPECT_TRUE(states.at("eyedropper").maximized);

  const std::string deep = "{\"main\": " + std::string(100000, '[') + "}";
  for (const std::string& text :
       {std::string(), std::string("[]"), std::string("\"main\""), deep}) {
    EXPECT_TRUE(shell::parse_window_states(text).empty()) << text.substr(0, 20);
  }
}

TEST(WindowState, AFileThatCannotBeReadLeavesTheWindowsWhereTheyAre) {
  for (const bool fifo : {true, false}) {
    fake::AppFixture f(fake::program_builder());
    const fs::path dir = f.dir.path() / "roaming";
    fs::create_directories(dir);
    if (fifo) {
      ASSERT_EQ(::mkfifo((dir / ".window-state.json").c_str(), 0600), 0);
    } else {
      std::ofstream(dir / ".window-state.json") << R"({"main": {"x": 5, "y": 6, "width": 300,
          "height": 400, "maximized": "yes"}})";
    }
    shell::WindowStateComponent state;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(state.init(*f.app).ok());
    testing::internal::GetCapturedStderr();
    fake::Window w("main");
    state.on_window_created(*f.app, w);
    if (fifo) {
      EXPECT_TRUE(w.calls.empty());
    } else {
      EXPECT_EQ(w.geometry_.position, (shell::Point{5, 6}));
      EXPECT_FALSE(w.geometry_.maximized);
    }
  }
}

// A remembered state comes back only when a user can work with it: a size
// within bounds, at a place where at least a grip's worth of the window
// shows on a monitor. Otherwise the declared size and place stand.
TEST(WindowState, OnlyAUsableStateIsRestored) {
  const struct {
    const char* label;
    const char* state;
    bool restored;
  } cases[] = {
      {"main", R"({"x": 10, "y": 10, "width": 540, "height": 960})", true},
      {"main", R"({"x": 10, "y": 10, "width": 1, "height": 1})", false},
      {"main", R"({"x": 10, "y": 10, "width": 1, "height": 1, "maximized": true})", false},
      {"main", R"({"x": 10, "y": 10, "width": 540, "height": 40000})", false},
      {"main", R"({"x": 5000, "y": 5000, "width": 540, "height": 960})", false},
      {"main", R"({"x": -480, "y": -900, "width": 540, "height": 960})",
       true},  // 60 x 60 on screen
      {"main", R"({"x": -510, "y": 100, "width": 540, "height": 960})", false},  // 30 wide
      {"main", R"({"x": 1872, "y": 1032, "width": 540, "height": 960})", true},  // 48 x 48
      {"eyedropper", R"({"x": 1750, "y": 1032, "width": 170, "height": 48})", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    fake::AppFixture f(fake::program_builder());
    const fs::path dir = f.dir.path() / "roaming";
    fs::create_directories(dir);
    std::ofstream(dir / ".window-state.json") << "{\"" << c.label << "\": " << c.state << "}";
    shell::WindowStateComponent state;
    ASSERT_TRUE(state.init(*f.app).ok());
    fake::Window w(c.label);
    testing::internal::CaptureStderr();
    state.on_window_created(*f.app, w);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(w.calls,
              c.restored ? std::vector<std::string>{"apply_geometry"} : std::vector<std::string>{});
    EXPECT_EQ(log.empty(), c.restored) << log;
  }
}

}  // namespace
