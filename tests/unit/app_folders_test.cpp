/*
 * Checks the commands that open the program's own folders, and which address the update document
 * is read from. The folder tests go through the page's call path or straight into
 * lmx::open_app_folder; either way a fake opener records each request as "path <folder>" and
 * launches nothing. The address test is a table over update_document_url.
 */
#include "commands/app_folders.hpp"

#include <gtest/gtest.h>

#include "app_fixture.hpp"
#include "commands/update_source.hpp"

namespace {

namespace fs = std::filesystem;

// Each command opens its own folder, made first on a first run, and the
// opener's failure reaches the page as the error.
TEST(AppFolders, EachCommandOpensItsFolderMadeWhenMissing) {
  fake::AppFixture f(fake::program_builder());
  const fs::path roaming = f.dir.path() / "roaming";
  const fs::path local = f.dir.path() / "local";
  // Both folders are removed first, so the is_directory checks below pass only if the commands
  // made them.
  fs::remove_all(roaming);
  fs::remove_all(local);
  auto& opener = f.platform->opener_fake;

  EXPECT_EQ(f.call("main", "open_app_data_dir").envelope, fake::ok());
  EXPECT_EQ(f.call("main", "open_app_cache_dir").envelope, fake::ok());
  EXPECT_EQ(opener.calls,
            (std::vector<std::string>{"path " + roaming.string(), "path " + local.string()}));
  EXPECT_TRUE(fs::is_directory(roaming));
  EXPECT_TRUE(fs::is_directory(local));

  opener.fail = "Failed to launch the file manager";
  EXPECT_EQ(f.call("main", "open_app_data_dir").envelope,
            fake::fail("Failed to launch the file manager"));
}

TEST(AppFolders, AnUnresolvedOrUnmakeableFolder) {
  fake::Opener opener;
  // An empty path fails with the local data folder's text before the opener is asked.
  auto r = lmx::open_app_folder({}, lmx::kNoLocalDataFolder, opener);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "Failed to get app local data directory");
  EXPECT_TRUE(opener.calls.empty());

  // A folder that cannot be made is still handed over.
  fake::TempDir d;
  const fs::path blocked = d.path() / "file" / "data";
  // The parent "file" is a regular file, so no folder "data" can be made below it.
  std::ofstream(d.path() / "file") << "x";
  EXPECT_TRUE(lmx::open_app_folder(blocked, lmx::kNoDataFolder, opener).ok());
  EXPECT_EQ(opener.calls, std::vector<std::string>{"path " + blocked.string()});
}

TEST(UpdateSource, TheBuildsAddressUnlessATestBuildIsToldOtherwise) {
  const std::string built = "https://example.org/version.json";
  struct Case {
    bool from_environment;
    const char* environment;
    std::string expected;
  };
  // Without the flag the environment is ignored. With it, an unset variable keeps the built
  // address, the http and https values replace it, and the other values, the empty one included,
  // give an empty address.
  const Case cases[] = {
      {false, nullptr, built},
      {false, "http://127.0.0.1:8080/v.json", built},
      {true, nullptr, built},
      {true, "http://127.0.0.1:8080/v.json", "http://127.0.0.1:8080/v.json"},
      {true, "https://other.example/v.json", "https://other.example/v.json"},
      {true, "", ""},
      {true, "file:///etc/passwd", ""},
      {true, "javascript:alert(1)", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.environment == nullptr ? "(unset)" : c.environment);
    EXPECT_EQ(lmx::update_document_url(built, c.from_environment, c.environment), c.expected);
  }
}

}  // namespace
