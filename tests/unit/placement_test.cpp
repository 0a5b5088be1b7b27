/*
 * Checks how stored settings and desktop facts become a window position and size, then how those
 * results turn into requests to a window. The early tests feed plain values to window_position,
 * placement_settings and fixed_size, so no desktop is needed and the expected numbers follow from
 * the monitor rectangles below. The ShowFixture tests run show_main_window against a fake desktop
 * and compare the recorded timeline, where both the order and the absence of a request matter. A
 * missing optional means "leave the window as it is" throughout.
 */
#include "lib/placement.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <tuple>

#include "app_fixture.hpp"
#include "lib/host_settings.hpp"
#include "lib/show_window.hpp"
#include "shell/components/store.hpp"

namespace {

using lmx::PlacementFacts;
using lmx::PlacementSettings;
using shell::Json;
using shell::Monitor;
using shell::Point;
using shell::Size;

// Both ends of the range serve as offsets and monitor coordinates, where plain 32-bit arithmetic
// would overflow.
constexpr int32_t kI32Max = std::numeric_limits<int32_t>::max();
constexpr int32_t kI32Min = std::numeric_limits<int32_t>::min();

// Each rectangle is its top-left corner followed by its size. A and B touch at x = 1920, so a
// window carried from one to the other shifts by 1920.
const Monitor kA{"A", {{0, 0}, {1920, 1080}}, 1.0};
const Monitor kB{"B", {{1920, 0}, {1280, 1024}}, 1.0};
// Negative corner coordinates catch code that treats a position as relative to the origin: this
// monitor spans x from -1280 to 0 and y from -200 to 520.
const Monitor kLeft{"L", {{-1280, -200}, {1280, 720}}, 1.0};
// It ends at y = 720 while A reaches 1080, so a cursor at (2000, 900) lies on neither monitor.
const Monitor kShortB{"B", {{1920, 0}, {1280, 720}}, 1.0};

// Sets only what decides the position; size and always-on-top keep their defaults, which
// window_position cases do not vary.
PlacementSettings settings(const std::string& target, const std::string& position, int32_t ox = 0,
                           int32_t oy = 0) {
  PlacementSettings s;
  s.display_target = target;
  s.display_position = position;
  s.offset_x = ox;
  s.offset_y = oy;
  return s;
}

// The default window is 540 x 960 at (100, 50). Passing nullopt stands for a fact the desktop
// could not supply, which differs from a zero value.
PlacementFacts facts(std::optional<Point> cursor, std::vector<Monitor> monitors,
                     std::optional<Monitor> window_monitor,
                     std::optional<Size> size = Size{540, 960},
                     std::optional<Point> position = Point{100, 50}) {
  return {cursor, std::move(monitors), std::move(window_monitor), size, position};
}

struct PlaceCase {
  const char* name;
  PlacementSettings settings;
  PlacementFacts facts;
  // Empty when the window must not be moved, so a case can tell "stay" apart from a move to (0,
  // 0).
  std::optional<Point> expected;
};

// Centering adds half the size difference to the monitor's corner: on B, 1920 + (1280 - 540) / 2 =
// 2290 and (1024 - 960) / 2 = 32. For a 1921 x 1083 window on A, -1 / 2 gives 0 and -3 / 2 gives
// -1. The top-right offset is subtracted: 1920 - 540 - 100 = 1280. Extreme results end at 32767 or
// -32767.
TEST(Placement, EveryModeAndTargetGivesTheExactPosition) {
  // The order matters: x = 1920 counts as on both monitors, and the first match wins, so A is
  // chosen there.
  const std::vector<Monitor> ab{kA, kB};
  // For "previous", the window keeps its distance from the old monitor's corner and is then pushed
  // inside the new one. From (1800, 600) on A it would land at (3720, 600) on B; the limits 3200 -
  // 540 and 1024 - 960 make that (2660, 64). A window larger than the target starts at the
  // target's corner instead, since no position fits it.
  const std::vector<PlaceCase> cases = {
      // "mouse": the corner goes to the cursor, nothing pulls it back.
      {"mouse at cursor", settings("mouse", "mouse"), facts(Point{3190, 1020}, ab, kA),
       Point{3190, 1020}},
      {"mouse without cursor", settings("mouse", "mouse"), facts(std::nullopt, ab, kA),
       std::nullopt},
      {"mouse mode ignores target", settings("previous", "mouse"), facts(Point{5, 6}, ab, kB),
       Point{5, 6}},
      // "center" on the cursor's monitor.
      {"center on cursor monitor", settings("mouse", "center"), facts(Point{2000, 10}, ab, kA),
       Point{2290, 32}},
      {"center, window larger: differences round toward zero", settings("mouse", "center"),
       facts(Point{10, 10}, ab, kA, Size{1921, 1083}), Point{0, -1}},
      {"center on a monitor left of and above the origin", settings("mouse", "center"),
       facts(Point{-10, -10}, {kA, kLeft}, kA), Point{-910, -320}},
      {"center without outer size", settings("mouse", "center"),
       facts(Point{10, 10}, ab, kA, std::nullopt), std::nullopt},
      {"cursor on the shared edge: first listed monitor", settings("mouse", "center"),
       facts(Point{1920, 500}, ab, kB), Point{690, 60}},
      {"cursor in a gap: the window's own monitor", settings("mouse", "center"),
       facts(Point{2000, 900}, {kA, kShortB}, kA), Point{690, 60}},
      {"no cursor: the window's own monitor", settings("mouse", "center"),
       facts(std::nullopt, ab, kB), Point{2290, 32}},
      {"target previous: the window's own monitor", settings("previous", "center"),
       facts(Point{10, 10}, ab, kB), Point{2290, 32}},
      {"no monitor at all: not moved", settings("previous", "center"),
       facts(Point{10, 10}, ab, std::nullopt), std::nullopt},
      // Corners with offsets.
      {"top-left with offsets", settings("mouse", "top-left", 10, -20),
       facts(Point{2000, 10}, ab, kA), Point{1930, -20}},
      {"top-right offset 0 touches the right edge", settings("mouse", "top-right"),
       facts(Point{10, 10}, ab, kA), Point{1380, 0}},
      {"top-right positive offset moves left", settings("mouse", "top-right", 100, 7),
       facts(Point{10, 10}, ab, kA), Point{1280, 7}},
      {"top-right without outer size", settings("mouse", "top-right"),
       facts(Point{10, 10}, ab, kA, std::nullopt), std::nullopt},
      {"top-left at the i32 maxima", settings("mouse", "top-left", kI32Max, kI32Max),
       facts(Point{2000, 10}, ab, kA), Point{32767, 32767}},
      {"top-left at the i32 minima", settings("mouse", "top-left", kI32Min, kI32Min),
       facts(Point{2000, 10}, ab, kA), Point{-32767, -32767}},
      {"top-right at the i32 minimum does not wrap", settings("mouse", "top-right", kI32Min, 0),
       facts(Point{10, 10}, ab, kA), Point{32767, 0}},
      {"top-right at the i32 maximum does not wrap", settings("mouse", "top-right", kI32Max, 0),
       facts(Point{10, 10}, ab, kA), Point{-32767, 0}},
      {"monitor far out: no overflow", settings("previous", "top-right"),
       facts(Point{0, 0}, ab, Monitor{"X", {{kI32Max, kI32Min}, {UINT32_MAX, UINT32_MAX}}, 1.0}),
       Point{32767, -32767}},
      // "previous": stays, or is carried over to the cursor's monitor.
      {"previous carried over keeping the offset", settings("mouse", "previous"),
       facts(Point{2000, 10}, ab, kA), Point{2020, 50}},
      {"previous carried over and pushed back inside", settings("mouse", "previous"),
       facts(Point{2000, 10}, ab, kA, Size{540, 960}, Point{1800, 600}), Point{2660, 64}},
      {"previous wider than the target: left edges meet", settings("mouse", "previous"),
       facts(Point{2000, 10}, ab, kA, Size{1500, 2000}, Point{1800, 600}), Point{1920, 0}},
      {"previous without outer size uses 540 x 960", settings("mouse", "previous"),
       facts(Point{2000, 10}, ab, kA, std::nullopt, Point{1800, 600}), Point{2660, 64}},
      {"previous from a monitor at negative coordinates", settings("mouse", "previous"),
       facts(Point{10, 10}, {kA, kLeft}, kLeft, Size{540, 960}, Point{-1200, -100}),
       Point{80, 100}},
      {"previous on the same monitor", settings("mouse", "previous"), facts(Point{10, 10}, ab, kA),
       std::nullopt},
      {"previous: unnamed monitors count as the same", settings("mouse", "previous"),
       facts(Point{2000, 10}, {Monitor{"", kA.rect, 1}, Monitor{"", kB.rect, 1}},
             Monitor{"", kA.rect, 1}),
       std::nullopt},
      {"previous without outer position", settings("mouse", "previous"),
       facts(Point{2000, 10}, ab, kA, Size{540, 960}, std::nullopt), std::nullopt},
      {"previous with the window's monitor unknown", settings("mouse", "previous"),
       facts(Point{2000, 10}, ab, std::nullopt), std::nullopt},
      {"previous with the cursor in a gap", settings("mouse", "previous"),
       facts(Point{2000, 900}, {kA, kShortB}, kA), std::nullopt},
      {"previous with target previous never moves", settings("previous", "previous"),
       facts(Point{2000, 10}, ab, kA), std::nullopt},
      {"an unknown position mode acts as previous", settings("mouse", "Center"),
       facts(Point{2000, 10}, ab, kA), Point{2020, 50}},
  };
  for (const auto& c : cases) {
    // The case name is printed on failure, and EXPECT rather than ASSERT lets the remaining cases
    // still run.
    EXPECT_EQ(lmx::window_position(c.settings, c.facts), c.expected) << c.name;
  }
}

// With no stored settings at all the defaults apply, including a fixed size that stays unused
// while window_size is "previous".
TEST(Placement, SettingsAreReadKeyByKeyWithThePageDefaults) {
  const auto d = lmx::placement_settings(std::nullopt);
  EXPECT_EQ(d.display_target, "mouse");
  EXPECT_EQ(d.display_position, "previous");
  EXPECT_EQ(d.window_size, "previous");
  EXPECT_EQ(d.fixed_width, 540);
  EXPECT_EQ(d.fixed_height, 960);
  EXPECT_FALSE(d.always_on_top);

  // Each key is judged alone, so a value of the wrong type falls back to its own default without
  // spoiling its neighbours. The strings "600" and "true" are not converted, and null counts like
  // a missing value.
  const auto s = lmx::placement_settings(Json{{"displayOffsetX", 12.9},
                                              {"displayOffsetY", -7.5},
                                              {"fixedWindowWidth", "600"},
                                              {"fixedWindowHeight", 0},
                                              {"alwaysOnTop", "true"},
                                              {"displayTarget", nullptr},
                                              {"displayPosition", 5},
                                              {"windowSize", "fixed"}});
  // Fractions are cut toward zero: 12.9 gives 12 and -7.5 gives -7, not -8.
  EXPECT_EQ(s.offset_x, 12);
  EXPECT_EQ(s.offset_y, -7);
  EXPECT_EQ(s.fixed_width, 540);
  // Zero is a valid number and is kept, not replaced by 960; fixed_size rejects it later.
  EXPECT_EQ(s.fixed_height, 0);
  EXPECT_FALSE(s.always_on_top);
  EXPECT_EQ(s.display_target, "mouse");
  EXPECT_EQ(s.display_position, "previous");

  // Offsets beyond 32 bits stop at the nearest limit, since converting such a double directly is
  // undefined in C++.
  EXPECT_EQ(
      lmx::placement_settings(Json{{"displayOffsetX", 1e12}, {"displayOffsetY", -1e12}}).offset_x,
      kI32Max);
  EXPECT_EQ(lmx::placement_settings(Json{{"displayOffsetY", -1e12}}).offset_y, kI32Min);
  // The largest unsigned 64-bit integer would become -1 if read as signed, so it must be
  // recognised as large and positive.
  EXPECT_EQ(lmx::placement_settings(Json{{"displayOffsetX", 18446744073709551615ULL}}).offset_x,
            kI32Max);
  EXPECT_TRUE(lmx::placement_settings(Json{{"alwaysOnTop", true}}).always_on_top);
  // NaN compares false with both limits, so clamping alone would not catch it.
  EXPECT_EQ(lmx::to_i32_saturating(std::nan("")), 0);
}

// A stored 1 x 1 gave a window too small to use, which the page then
// stored back at every start.
TEST(Placement, AStoredFixedSizeIsClampedToTheRangeTheSettingsPageOffers) {
  // Widths are held to 300 through 4000 and heights to 200 through 3000. Zero and negative values
  // pass unchanged, because raising them to the minimum would turn "no usable size" into a size
  // that gets applied.
  const std::tuple<double, double, double, double> cases[] = {
      {1, 1, 300, 200},       {299.5, 199, 300, 200}, {640, 480, 640, 480},
      {1e9, 1e9, 4000, 3000}, {0, -5, 0, -5},
  };
  for (const auto& [w, h, want_w, want_h] : cases) {
    const auto s = lmx::placement_settings(Json{{"fixedWindowWidth", w}, {"fixedWindowHeight", h}});
    EXPECT_EQ(s.fixed_width, want_w) << w;
    EXPECT_EQ(s.fixed_height, want_h) << h;
  }
}

TEST(Placement, OnlyAFiniteFixedSizeAboveZeroIsApplied) {
  // Fills the struct directly, bypassing the clamping in placement_settings, so fixed_size must
  // withstand values that reading would have limited.
  auto fixed = [](double w, double h) {
    PlacementSettings s;
    s.window_size = "fixed";
    s.fixed_width = w;
    s.fixed_height = h;
    return lmx::fixed_size(s);
  };
  EXPECT_EQ(fixed(600, 700), (lmx::LogicalSize{600, 700}));
  EXPECT_EQ(fixed(0, 700), std::nullopt);
  EXPECT_EQ(fixed(600, -1), std::nullopt);
  EXPECT_EQ(fixed(std::nan(""), 700), std::nullopt);
  EXPECT_EQ(fixed(std::numeric_limits<double>::infinity(), 700), std::nullopt);
  // A finite but huge width is limited to 32767 rather than refused, and the height is untouched.
  EXPECT_EQ(fixed(1e9, 700), (lmx::LogicalSize{32767, 700}));
  // Without "fixed" as the window size there is nothing to apply, even though the default width
  // and height are positive.
  PlacementSettings previous;
  EXPECT_EQ(lmx::fixed_size(previous), std::nullopt);
}

// show_main_window over the fake desktop: the order of its requests.
struct ShowFixture : ::testing::Test {
  std::unique_ptr<fake::AppFixture> f;
  // Borrowed from the fixture and null until start() has run, so each test calls start() first.
  fake::Window* main = nullptr;

  // The store content must be in place before the application reads it, hence it is written from
  // the setup callback and not after construction.
  void start(const Json& store) {
    shell::Builder b;
    b.plugin(std::make_unique<shell::StoreComponent>());
    f = std::make_unique<fake::AppFixture>(std::move(b), std::vector<std::string>{"lmx"},
                                           [&store](fake::AppFixture& fx) {
                                             fx.write_store(store);
                                             fx.listen({"window-visible"});
                                           });
    main = f->window("main");
    // Requests made during startup are dropped, so the timeline holds only what show_main_window
    // does.
    main->timeline.clear();
  }
};

TEST_F(ShowFixture, RestoresSizesPlacesShowsAnnouncesAndFocusesInThatOrder) {
  start(Json{{"settings",
              {{"windowSize", "fixed"},
               {"fixedWindowWidth", 600},
               {"fixedWindowHeight", 700},
               {"alwaysOnTop", true},
               {"displayPosition", "center"}}}});
  // A minimized window needs the extra first request; the tests that leave this unset expect no
  // "unminimize".
  main->minimized = true;
  main->visible = true;
  main->monitor = f->platform->monitor_list[0];
  lmx::show_main_window(*f->app, *main);
  // The position is worked out from the new size: 660 = (1920 - 600) / 2 and 190 = (1080 - 700) /
  // 2. Placing before resizing would center the old size.
  EXPECT_EQ(main->timeline,
            (std::vector<std::string>{"unminimize", "set_size 600.000000x700.000000",
                                      "set_always_on_top 1", "set_position 660,190", "show",
                                      "event window-visible null", "set_focus"}));
}

// Always-on-top is sent even when off, which clears a state left from earlier. No size or position
// request appears, as both defaults are "previous".
TEST_F(ShowFixture, NoSettingsSwitchesAlwaysOnTopOffAndKeepsThePlace) {
  start(Json::object());
  main->monitor = f->platform->monitor_list[0];
  lmx::show_main_window(*f->app, *main);
  EXPECT_EQ(main->timeline, (std::vector<std::string>{"set_always_on_top 0", "show",
                                                      "event window-visible null", "set_focus"}));
}

TEST_F(ShowFixture, AFailedRequestSkipsOnlyItself) {
  // Width 0 means no size request, which makes always-on-top the first request and so the one that
  // fails.
  start(Json{{"settings", {{"windowSize", "fixed"}, {"fixedWindowWidth", 0}}}});
  main->fail_next_request("refused");  // the always-on-top request
  lmx::show_main_window(*f->app, *main);
  // The refused request is still recorded, and everything after it follows in the usual order.
  EXPECT_EQ(main->timeline, (std::vector<std::string>{"set_always_on_top 0", "show",
                                                      "event window-visible null", "set_focus"}));
  EXPECT_TRUE(main->visible);
}

}  // namespace
