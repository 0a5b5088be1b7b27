/*
 * Checks which trash folder open_top_trash picks at the top of a mount, and that the descriptor it
 * returns is really that folder. Each case starts from a fresh temporary folder, prepares its
 * contents, opens it and makes the call. The result is then matched by inode against the expected
 * path or, where a refusal is expected, by the folder name in the error text.
 */
#include "commands/trash.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "app_fixture.hpp"

namespace {

namespace fs = std::filesystem;

// The trash at the top of a mount that is not the home trash's: a shared
// ".Trash" only when an administrator made it safe, else the user's own.
TEST(TopTrash, ChoosesTheSharedTrashOnlyWhenSafeElseTheUsersOwn) {
  const std::string uid = std::to_string(::geteuid());
  const std::string own = ".Trash-" + uid;
  const std::string shared = ".Trash/" + uid;
  // The mode is set in a second step because the umask cuts down the mode of a newly created
  // directory, while fs::permissions replaces it exactly.
  const auto folder = [](const fs::path& p, fs::perms mode) {
    fs::create_directories(p);
    fs::permissions(p, mode);
  };
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> prepare;
    std::string expected;  // the trash chosen, from the top; empty: none
  };
  const Case cases[] = {
      {"nothing there yet", [](const fs::path&) {}, own},
      {"a sticky shared trash",
       [&](const fs::path& top) { folder(top / ".Trash", fs::perms::all | fs::perms::sticky_bit); },
       shared},
      {"a shared trash without the sticky bit",
       [&](const fs::path& top) { folder(top / ".Trash", fs::perms::all); }, own},
      {"a link to a sticky folder as the shared trash",
       [&](const fs::path& top) {
         folder(top / "elsewhere", fs::perms::all | fs::perms::sticky_bit);
         // The target is relative, so it resolves from the link's own folder, top.
         fs::create_directory_symlink("elsewhere", top / ".Trash");
       },
       own},
      {"the user's own trash is a file",
       [&](const fs::path& top) { std::ofstream(top / own) << "x"; }, ""},
      {"the user's own trash is a link",
       [&](const fs::path& top) {
         folder(top / "elsewhere", fs::perms::owner_all);
         fs::create_directory_symlink("elsewhere", top / own);
       },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fake::TempDir dir;
    const fs::path& top = dir.path();
    c.prepare(top);
    const int top_fd = ::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(top_fd, 0);
    auto trash = lmx::open_top_trash(top_fd);
    ::close(top_fd);
    if (c.expected.empty()) {
      ASSERT_FALSE(trash);
      EXPECT_NE(trash.error().find(own), std::string::npos) << trash.error();
      continue;
    }
    ASSERT_TRUE(trash) << trash.error();
    struct stat got {};
    struct stat want {};
    ASSERT_EQ(::fstat(*trash, &got), 0);
    ::close(*trash);
    // lstat does not follow a link, so the directory check is about the path itself.
    ASSERT_EQ(::lstat((top / c.expected).c_str(), &want), 0);
    EXPECT_TRUE(S_ISDIR(want.st_mode));
    EXPECT_EQ(got.st_ino, want.st_ino);
    // The mask 07777 keeps the setuid, setgid and sticky bits in the comparison, so 01700 would
    // fail too.
    EXPECT_EQ(want.st_mode & 07777, 0700u);
  }
}

}  // namespace
