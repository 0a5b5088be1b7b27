#include "lib/quit.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app_fixture.hpp"
#include "lib/tray.hpp"
#include "shell/components/store.hpp"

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

}  // namespace
