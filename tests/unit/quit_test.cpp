#include "lib/quit.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app_fixture.hpp"
#include "lib/tray.hpp"
#include "lib/unsaved_copies.hpp"
#include "shell/components/store.hpp"
#include "shell/json_text.hpp"

namespace {

namespace fs = std::filesystem;
using shell::Json;

struct QuitFixture {
  QuitFixture() : f(builder()) {
    f.write_store({{"settings", {{"language", "en"}}}});
    rid = f.call("main", "plugin:store|load", {{"path", "store.json"}}).envelope["value"]["rid"];
  }
  static shell::Builder builder() {
    shell::Builder b;
    b.plugin(std::make_unique<shell::StoreComponent>());
    b.plugin(std::make_unique<lmx::QuitComponent>());
    return b;
  }
  void change(const std::string& language) {
    ASSERT_EQ(
        f.call("main", "plugin:store|set",
               {{"rid", rid}, {"key", "settings"}, {"json", R"({"language":")" + language + "\"}"}})
            .envelope,
        fake::ok());
  }
  // The store's folder replaced by a file: nothing can be written there,
  // whoever the tests run as.
  void break_folder() {
    fs::rename(folder(), f.dir.path() / "kept");
    std::ofstream(folder()) << "not a folder";
  }
  void mend_folder() {
    fs::remove(folder());
    fs::rename(f.dir.path() / "kept", folder());
  }
  fs::path folder() const { return f.dir.path() / "roaming"; }
  std::string stored() const {
    std::ifstream in(folder() / "store.json");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  void quit() {
    lmx::handle_tray_menu_event(*f.app, "quit");
    f.run_until([&] { return exited() || !dialogs().pending_choices.empty(); });
  }
  void save() {
    ASSERT_EQ(f.call_answered("main", "plugin:store|save", {{"rid", rid}}).envelope, fake::ok());
  }
  shell::Paths paths() const { return f.app->paths(); }
  bool exited() const { return f.platform->quit_called; }
  fake::Dialogs& dialogs() const { return f.platform->dialog_fake; }

  fake::AppFixture f;
  Json rid;
};

// Quit ends the program once the change the page made is on disk.
TEST(Quit, EndsOnceTheStoredDataIsOnDisk) {
  QuitFixture q;
  q.change("de");
  q.quit();
  EXPECT_TRUE(q.exited());
  EXPECT_TRUE(q.dialogs().choices.empty());
  EXPECT_EQ(Json::parse(q.stored()), (Json{{"settings", {{"language", "de"}}}}));
}

// A change that cannot be written is never dropped without the user's word:
// Quit asks, with the store's reason. Cancel keeps the program (and the
// change) alive; Try Again writes it once it can be; Quit Anyway ends
// without it.
TEST(Quit, ChangesThatCannotBeWrittenAreNotDroppedWithoutAsking) {
  const size_t kTryAgain = 0;
  const size_t kQuitAnyway = 1;
  const size_t kCancel = 2;
  for (const bool mend : {true, false}) {
    SCOPED_TRACE(mend ? "mended, then tried again" : "quit anyway");
    QuitFixture q;
    const std::string before = q.stored();
    q.change("de");
    q.break_folder();
    q.quit();
    ASSERT_FALSE(q.exited());
    ASSERT_EQ(q.dialogs().choices.size(), 1u);
    EXPECT_EQ(q.dialogs().choices[0],
              (std::vector<std::string>{"Try Again", "Quit Anyway", "Cancel"}));
    const std::string question = q.dialogs().messages.back().message;
    EXPECT_EQ(question.rfind("Changes are not saved: ", 0), 0u) << question;
    EXPECT_NE(question.find("Not a directory"), std::string::npos) << question;

    q.dialogs().answer_choice(kCancel);
    q.f.platform->drain();
    EXPECT_FALSE(q.exited());
    // Asked again at the next Quit, and again while it still fails.
    q.quit();
    q.dialogs().answer_choice(kTryAgain);
    q.f.run_until([&] { return !q.dialogs().pending_choices.empty(); });
    ASSERT_EQ(q.dialogs().choices.size(), 3u);
    EXPECT_FALSE(q.exited());

    if (mend) {
      q.mend_folder();
      q.dialogs().answer_choice(kTryAgain);
      q.f.run_until([&] { return q.exited(); });
      EXPECT_TRUE(q.exited());
      EXPECT_EQ(Json::parse(q.stored()), (Json{{"settings", {{"language", "de"}}}}));
    } else {
      q.dialogs().answer_choice(kQuitAnyway);
      q.f.platform->drain();
      EXPECT_TRUE(q.exited());
      q.mend_folder();
      EXPECT_EQ(q.stored(), before);
    }
    EXPECT_EQ(q.dialogs().choices.size(), 3u);
  }
}

// A value the store refused (too large for its file) is a change the page
// still holds: Quit asks about it, with the store's reason, until a value
// that fits takes its place.
TEST(Quit, AValueTheStoreRefusedIsAskedAbout) {
  QuitFixture q;
  const std::string huge = "\"" + std::string(shell::kMaxJsonFileBytes, 'x') + "\"";
  const auto refused =
      q.f.call("main", "plugin:store|set", {{"rid", q.rid}, {"key", "items"}, {"json", huge}});
  ASSERT_EQ(refused.envelope["ok"], false);
  q.quit();
  ASSERT_FALSE(q.exited());
  ASSERT_EQ(q.dialogs().choices.size(), 1u);
  const std::string question = q.dialogs().messages.back().message;
  EXPECT_EQ(question.rfind(R"(Changes are not saved: a new value of "items" was refused: )", 0), 0u)
      << question;
  EXPECT_NE(question.find("64 MiB a store file can hold"), std::string::npos) << question;
  q.dialogs().answer_choice(2);  // Cancel
  q.f.platform->drain();

  ASSERT_EQ(q.f.call("main", "plugin:store|set", {{"rid", q.rid}, {"key", "items"}, {"json", "[]"}})
                .envelope,
            fake::ok());
  q.quit();
  EXPECT_TRUE(q.exited());
  EXPECT_EQ(Json::parse(q.stored())["items"], Json::array());
}

// The desktop asks whether its session may end: with everything on disk it
// is answered at once, nothing held or asked, and the program runs on until
// the session ends it. With a change that cannot be written the logout is
// held and the user asked as at Quit: after Cancel the hold stays until the
// change is stored; Quit Anyway lets it go and ends.
TEST(Quit, TheSessionsEndIsHeldOnlyForChangesNotStored) {
  QuitFixture q;
  auto& platform = *q.f.platform;
  platform.session_end.query_end();
  platform.drain();
  EXPECT_FALSE(platform.held_for);
  EXPECT_TRUE(q.dialogs().choices.empty());
  EXPECT_FALSE(q.exited());

  q.change("de");
  q.break_folder();
  platform.session_end.query_end();
  q.f.run_until([&] { return !q.dialogs().pending_choices.empty(); });
  EXPECT_EQ(platform.held_for, "Changes are not saved");
  ASSERT_EQ(q.dialogs().choices.size(), 1u);
  EXPECT_EQ(q.dialogs().messages.back().message.rfind("Changes are not saved: ", 0), 0u);
  q.dialogs().answer_choice(2);  // Cancel
  platform.drain();
  platform.run_delayed();
  EXPECT_EQ(platform.held_for, "Changes are not saved");
  EXPECT_FALSE(q.exited());

  q.mend_folder();
  q.save();
  platform.run_delayed();
  EXPECT_FALSE(platform.held_for);
  EXPECT_FALSE(q.exited());
  EXPECT_EQ(Json::parse(q.stored())["settings"]["language"], "de");

  q.change("fr");
  q.break_folder();
  platform.session_end.query_end();
  q.f.run_until([&] { return !q.dialogs().pending_choices.empty(); });
  EXPECT_TRUE(platform.held_for);
  q.dialogs().answer_choice(1);  // Quit Anyway
  platform.drain();
  EXPECT_FALSE(platform.held_for);
  EXPECT_TRUE(q.exited());
}

// Where nobody can be asked (a signal, the session ending, the display
// gone), changes that do not reach their file are written into a new folder
// of their own (here the store's folder is unusable: into the local data
// folder), the live file left as it was; the folder is told of until the
// notice is closed. With everything on disk the program just ends.
TEST(Quit, ChangesNotStoredAtAnEndWithoutAskingAreWrittenAside) {
  {
    QuitFixture q;
    q.change("de");
    q.f.platform->session_end.ending();
    q.f.run_until([&] { return q.exited(); });
    EXPECT_TRUE(q.exited());
    EXPECT_TRUE(lmx::unsaved_copy_folders(q.paths()).empty());
  }
  for (const bool display_lost : {false, true}) {
    SCOPED_TRACE(display_lost ? "the display lost" : "a signal");
    QuitFixture q;
    const std::string before = q.stored();
    q.change("de");
    q.break_folder();
    if (display_lost) {
      q.f.platform->session_end.display_lost();
    } else {
      q.f.platform->session_end.ending();
      q.f.run_until([&] { return q.exited(); });
      EXPECT_TRUE(q.exited());
    }
    EXPECT_TRUE(q.dialogs().choices.empty());
    const auto folders = lmx::unsaved_copy_folders(q.paths());
    ASSERT_EQ(folders.size(), 1u);
    EXPECT_EQ(folders[0].parent_path(), q.f.dir.path() / "local");
    EXPECT_EQ(folders[0].filename().string().rfind("unsaved-", 0), 0u);
    std::ifstream copy(folders[0] / "store.json");
    EXPECT_EQ(Json::parse(copy)["settings"]["language"], "de");
    q.mend_folder();
    EXPECT_EQ(q.stored(), before);

    ASSERT_TRUE(lmx::close_unsaved_copies_notice(q.paths()));
    EXPECT_TRUE(lmx::unsaved_copy_folders(q.paths()).empty());
    EXPECT_TRUE(fs::exists(folders[0] / "store.json"));
  }
}

}  // namespace
