/*
 * Tests the drag component through its start_drag command on the fake desktop, plus the path
 * helper it offers. A drag that starts leaves the call unanswered until the test runs the stored
 * `done` callback with a result. Requests that cannot be dragged are answered at once with an
 * error, and the list of started drags shows whether the desktop was reached.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app_fixture.hpp"
#include "shell/components/drag.hpp"

namespace {

using fake::fail;
using fake::ok;
using shell::Json;

shell::Builder drag_builder() {
  shell::Builder b;
  b.plugin(std::make_unique<shell::DragComponent>());
  return b;
}

// The item is a list holding one path, and the mode is "copy" unless the test passes other
// options.
Json drag_args(const std::string& path, Json options = Json{{"mode", "copy"}}) {
  return Json{{"item", Json::array({path})}, {"image", ""}, {"options", std::move(options)}};
}

TEST(DragComponent, StartsTheDragOfAnExistingFileFromTheCallingWindow) {
  fake::AppFixture f(drag_builder());
  fake::TempDir d;
  const auto file = d.path() / "report.txt";
  // The unnamed stream is closed at the end of the statement, so the file exists with its content
  // before the call.
  std::ofstream(file) << "x";
  auto reply = f.call("eyedropper", "plugin:drag|start_drag", drag_args(file.string()));
  EXPECT_FALSE(reply.done);  // open until the drag ends
  ASSERT_EQ(f.platform->drags.size(), 1u);
  EXPECT_EQ(f.platform->drags[0].window, "eyedropper");
  EXPECT_EQ(f.platform->drags[0].drag.paths, std::vector<std::string>{file.string()});
  EXPECT_EQ(f.platform->drags[0].drag.image, "");
}

TEST(DragComponent, ReportsHowTheDragEnded) {
  fake::AppFixture f(drag_builder());
  fake::TempDir d;
  std::ofstream(d.path() / "a") << "x";
  for (const auto& [result, text] : {std::pair{shell::DragResult::Dropped, "dropped"},
                                     std::pair{shell::DragResult::Cancelled, "cancelled"}}) {
    // The callback shares ownership of the reply, because the answer arrives only after dispatch
    // has returned.
    auto reply = std::make_shared<fake::Reply>();
    shell::BridgeMessage m;
    m.cmd = "plugin:drag|start_drag";
    m.args = drag_args((d.path() / "a").string());
    m.local_origin = true;
    m.reply = [reply](Json e) {
      reply->done = true;
      reply->envelope = std::move(e);
    };
    f.app->dispatch(f.window("main"), "main", std::move(m));
    ASSERT_FALSE(reply->done);
    // Started drags pile up over both rounds, so the last one belongs to this round.
    f.platform->drags.back().done(result);
    EXPECT_EQ(reply->envelope, ok(Json{{"result", text}}));
  }
}

TEST(DragComponent, RefusesWhatCannotBeDraggedBeforeStarting) {
  fake::AppFixture f(drag_builder());
  fake::TempDir d;
  const auto gone = (d.path() / "gone.txt").string();
  struct Case {
    Json args;
    std::string error;
  };
  // The last row uses a folder that exists, so only the mode can be the reason for refusal.
  const Case cases[] = {
      {drag_args(gone), "Cannot drag " + gone + ": the file or folder does not exist"},
      {drag_args(""), "Cannot drag : the file or folder does not exist"},
      {Json{{"item", Json::array()}, {"image", ""}}, "Nothing to drag"},
      {drag_args(d.path().string(), Json{{"mode", "move"}}), "Unsupported drag mode: \"move\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.dump());
    EXPECT_EQ(f.call("main", "plugin:drag|start_drag", c.args).envelope, fail(c.error));
  }
  // The fake records a drag as soon as it accepts one, so an empty list shows that none of the
  // refusals got that far.
  EXPECT_TRUE(f.platform->drags.empty());

  // A folder may be dragged; a drag the desktop refuses is the call's error.
  f.platform->fail_drag = "no mouse button is held on the window";
  EXPECT_EQ(f.call("main", "plugin:drag|start_drag", drag_args(d.path().string())).envelope,
            fail("Failed to start the drag: no mouse button is held on the window"));
}

TEST(DragComponent, RelativePathsBecomeAbsolute) {
  fake::TempDir d;
  std::ofstream(d.path() / "note.txt") << "x";
  const auto before = std::filesystem::current_path();
  // The working directory belongs to the whole process. It is put back before the first assertion,
  // so a failure cannot leave later tests inside the temporary folder.
  std::filesystem::current_path(d.path());
  auto paths = shell::drag_paths({"note.txt"});
  std::filesystem::current_path(before);
  ASSERT_TRUE(paths.ok()) << paths.error();
  EXPECT_EQ(*paths, std::vector<std::string>{(d.path() / "note.txt").string()});
}

}  // namespace
