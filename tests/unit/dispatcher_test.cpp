/*
 * Checks the command catalogue and the way a page's call is matched to a command, decoded and
 * answered. Calls that go through the fixture compare the reply envelope, so the error texts are
 * fixed word for word and a change of wording has to be made here too. Two tests build an Invoke
 * by hand and call lmx::decode_args directly, which checks decoding without running the command's
 * body. The last test calls the app's dispatch itself, because it needs a call that has no window
 * behind it.
 */
#include "lib/dispatcher.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "app_fixture.hpp"

namespace {

using shell::Json;

using fake::program_builder;

using fake::fail;
using fake::ok;

TEST(Catalogue, ListsEveryCommandOnce) {
  // The two sets must match exactly, so a command added to or removed from the catalogue needs the
  // same change here. Sets are compared without regard to the order of the catalogue.
  const std::set<std::string> expected = {"get_sample_image_path",
                                          "get_app_icon",
                                          "check_paths_exist",
                                          "copy_file_to_clipboard",
                                          "open_in_notepad",
                                          "is_directory",
                                          "get_default_text_editor",
                                          "start_drag_out_monitor",
                                          "restore_drag_out_window",
                                          "stop_drag_out_monitor",
                                          "update_global_shortcut",
                                          "set_always_on_top",
                                          "set_window_size",
                                          "get_active_process_name",
                                          "trim_working_set",
                                          "inspect_clipboard",
                                          "save_clipboard_image",
                                          "trash_file",
                                          "delete_file_permanently",
                                          "open_pasted_images_dir",
                                          "get_running_applications",
                                          "read_text_file",
                                          "save_text_file",
                                          "open_app_data_dir",
                                          "open_app_cache_dir",
                                          "get_update_document_url",
                                          "pick_screen_color",
                                          "open_devtools",
                                          "close_unsaved_copies_notice",
                                          "greet"};
  std::set<std::string> names;
  for (const auto& c : lmx::command_catalogue()) {
    // The insert reports false for a name already present. Without this check a duplicate would
    // vanish into the set and the comparison below would still pass.
    EXPECT_TRUE(names.insert(c.name).second) << c.name << " listed twice";
  }
  EXPECT_EQ(names, expected);
}

// Every command that has a body decodes before it runs: called with no
// arguments it is rejected for its first page argument, or (without page
// arguments) runs. A wrong-case name is never found.
TEST(Catalogue, EveryNameReachesItsDecoder) {
  fake::AppFixture f(program_builder());
  for (const auto& c : lmx::command_catalogue()) {
    SCOPED_TRACE(c.name);
    // One fixture serves the whole loop, so what one command leaves behind is seen by the next.
    // The reply must be there when the call returns, also for commands that can run without
    // arguments.
    const auto r = f.call("main", c.name, Json::object());
    ASSERT_TRUE(r.done);
    // An entry without a body of either kind is answered exactly like an unknown name, so listing
    // a command is not enough to make it callable.
    if (!c.body && !c.async_body) {
      EXPECT_EQ(r.envelope, fail("Command " + c.name + " not found"));
      continue;
    }
    const lmx::ArgSpec* first = nullptr;
    for (const auto& a : c.args) {
      // App and Window are not read from the page's keys, and TextOrNull accepts a missing key, so
      // none of them can cause the missing-key error. For open_in_notepad the title is passed over
      // and `text` is the key the error must name.
      if (a.kind != lmx::ArgKind::App && a.kind != lmx::ArgKind::Window &&
          a.kind != lmx::ArgKind::TextOrNull) {
        first = &a;
        break;
      }
    }
    // When no key is required the command has run, and its result depends on the command, so only
    // the fact that it answered is checked.
    if (first != nullptr) {
      EXPECT_EQ(r.envelope,
                fail("invalid args `" + std::string(first->key) + "` for command `" + c.name +
                     "`: command " + c.name + " missing required key " + first->key));
    }

    // Changes the first letter only: "greet" becomes "Greet", which must be refused with that
    // spelling in the text.
    std::string upper = c.name;
    upper[0] = static_cast<char>(std::toupper(upper[0]));
    EXPECT_EQ(f.call("main", upper).envelope, fail("Command " + upper + " not found"));
  }
}

TEST(Dispatcher, DecodingFailuresGiveTheShellTexts) {
  fake::AppFixture f(program_builder());
  struct Case {
    std::string cmd;
    Json args;
    std::string error;
  };
  // Shared by two rows: an empty object and an object whose key differs only in case must give the
  // same text.
  const std::string missing_path =
      "invalid args `path` for command `is_directory`: command is_directory missing required key "
      "path";
  const Case cases[] = {
      {"is_directory", Json::object(), missing_path},
      {"is_directory",
       {{"path", nullptr}},
       "invalid args `path` for command `is_directory`: invalid type: null, expected a string"},
      {"is_directory",
       {{"path", 5}},
       "invalid args `path` for command `is_directory`: invalid type: integer `5`, expected a "
       "string"},
      {"is_directory",
       {{"path", true}},
       "invalid args `path` for command `is_directory`: invalid type: boolean `true`, expected a "
       "string"},
      {"is_directory", {{"Path", "/"}}, missing_path},  // keys are case-sensitive
      {"greet",
       {{"name", Json::array()}},
       "invalid args `name` for command `greet`: invalid type: sequence, expected a string"},
      // The first failing key wins; later keys are not looked at.
      {"save_text_file", Json::object(),
       "invalid args `path` for command `save_text_file`: command save_text_file missing required "
       "key path"},
      // Only the title of open_in_notepad may be null; a number is refused.
      {"open_in_notepad",
       {{"title", 3}, {"text", "x"}},
       "invalid args `title` for command `open_in_notepad`: invalid type: integer `3`, expected a "
       "string"},
      {"set_always_on_top",
       {{"alwaysOnTop", "true"}},
       "invalid args `alwaysOnTop` for command `set_always_on_top`: invalid type: string \"true\", "
       "expected a boolean"},
      {"check_paths_exist",
       {{"paths", Json::array({"a", 1})}},
       "invalid args `paths` for command `check_paths_exist`: invalid type: integer `1`, expected "
       "a string"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cmd + " " + c.args.dump());
    // Starting from the first entry keeps the pointer valid whatever the search finds; the
    // matching entry then replaces it.
    const auto* spec = &lmx::command_catalogue().front();
    for (const auto& s : lmx::command_catalogue()) {
      if (s.name == c.cmd) spec = &s;
    }
    shell::Invoke call;
    call.cmd = c.cmd;
    call.args = c.args;
    // App and window are both set, so the only thing left that can fail is a page argument.
    call.app = f.app.get();
    call.window = f.window("main");
    auto decoded = lmx::decode_args(*spec, call);
    // Stops the test here on an unexpected success, since the next line reads an error that would
    // not exist.
    ASSERT_FALSE(decoded.ok());
    EXPECT_EQ(decoded.error(), c.error);
  }
}

TEST(Dispatcher, TextOrNullTitleTakesMissingAndNullAsNoTitle) {
  fake::AppFixture f(program_builder());
  const lmx::CommandSpec* spec = nullptr;
  for (const auto& s : lmx::command_catalogue()) {
    if (s.name == "open_in_notepad") spec = &s;
  }
  // An assertion rather than an expectation, because the loop below dereferences the pointer.
  ASSERT_NE(spec, nullptr);
  // Two shapes of the same request: the title key absent, and the title present but null. Both
  // must decode to an empty optional while `text` still comes through.
  for (const Json& args : {Json{{"text", "x"}}, Json{{"title", nullptr}, {"text", "x"}}}) {
    shell::Invoke call;
    call.cmd = "open_in_notepad";
    call.args = args;
    call.app = f.app.get();
    auto decoded = lmx::decode_args(*spec, call);
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    EXPECT_FALSE(decoded->optional_text("title").has_value());
    EXPECT_EQ(decoded->text("text"), "x");
  }
}

TEST(Dispatcher, InlineBodies) {
  fake::AppFixture f(program_builder());
  fake::TempDir d;
  const auto dir = d.path() / "dir";
  const auto file = d.path() / "file";
  const auto link = d.path() / "link";
  std::filesystem::create_directory(dir);
  { std::ofstream(file) << "x"; }
  std::filesystem::create_directory_symlink(dir, link);

  struct Case {
    std::string path;
    bool expected;
  };
  // The link to a directory counts as one, so links are followed. A missing path and an empty path
  // answer false; they are not errors.
  for (const auto& c :
       {Case{dir.string(), true}, Case{link.string(), true}, Case{file.string(), false},
        Case{(d.path() / "missing").string(), false}, Case{"", false}}) {
    EXPECT_EQ(f.call("main", "is_directory", {{"path", c.path}}).envelope, ok(c.expected))
        << c.path;
  }

  // Without an entry the command succeeds with null. The entry is then set on the same running
  // app, so the second call shows that it is looked up anew each time.
  EXPECT_EQ(f.call("main", "get_default_text_editor").envelope, ok(nullptr));
  f.platform->opener_fake.editor_entry = "/usr/share/applications/editor.desktop";
  EXPECT_EQ(f.call("main", "get_default_text_editor").envelope,
            ok("/usr/share/applications/editor.desktop"));

  EXPECT_EQ(f.call("eyedropper", "open_devtools").envelope, ok(nullptr));
  const auto g = f.call("main", "greet", {{"name", "Ada"}}).envelope;
  // The value is read only after success is certain. The check after it looks just for the name,
  // which leaves the wording of the greeting free.
  ASSERT_TRUE(g["ok"].get<bool>());
  EXPECT_NE(g["value"].get<std::string>().find("Ada"), std::string::npos);
}

TEST(Dispatcher, WindowArgumentNeedsACallingWindow) {
  fake::AppFixture f(program_builder());
  auto reply = std::make_shared<fake::Reply>();
  shell::BridgeMessage m;
  m.cmd = "open_devtools";
  m.local_origin = true;
  m.reply = [reply](Json e) { reply->envelope = std::move(e); };
  // The label "main" is given but the window pointer is null, which shows that the label alone
  // does not satisfy a Window argument.
  f.app->dispatch(nullptr, "main", std::move(m));
  EXPECT_EQ(reply->envelope["ok"], false);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test; the
  // reason after the colon is left open.
  EXPECT_EQ(reply->envelope["error"].get<std::string>().rfind(
                "invalid args `window` for command `open_devtools`: ", 0),
            0u);
}

}  // namespace
