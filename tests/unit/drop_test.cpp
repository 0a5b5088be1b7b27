/*
 * Tests that files dropped on a window reach that window's page as one event with paths and
 * position, and only while it listens.
 */
#include "shell/components/drop.hpp"

#include <gtest/gtest.h>

#include "app_fixture.hpp"

namespace {

using shell::Json;

TEST(DropComponent, DroppedFilesGoToTheReceivingWindowOnly) {
  shell::Builder b;
  b.plugin(std::make_unique<shell::DropComponent>());
  fake::AppFixture f(std::move(b));
  f.listen({shell::kDragDropEvent});
  auto* main = f.window("main");
  auto* bubble = f.window("eyedropper");

  f.app->on_file_drop(*main, {{"/home/me/a.png", "/home/me/b c"}, {150, 75}});
  // An empty path list must send nothing, so the count below stays at one.
  f.app->on_file_drop(*main, {{}, {1, 1}});  // nothing local was dropped
  ASSERT_EQ(main->events.size(), 1u);
  EXPECT_EQ(main->events[0].first, "drag-drop");
  EXPECT_EQ(
      Json::parse(main->events[0].second),
      (Json{{"paths", {"/home/me/a.png", "/home/me/b c"}}, {"position", {{"x", 150}, {"y", 75}}}}));
  EXPECT_TRUE(bubble->events.empty());

  // A page that does not listen gets nothing.
  f.app->unlisten("main", shell::kDragDropEvent);
  // The count stays at one from the first drop.
  f.app->on_file_drop(*main, {{"/x"}, {0, 0}});
  EXPECT_EQ(main->events.size(), 1u);
}

}  // namespace
