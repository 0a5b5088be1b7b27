#include "commands/text_files.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <future>
#include <iterator>

#include "app_fixture.hpp"
#include "shell/files.hpp"

namespace {

namespace fs = std::filesystem;
using shell::Json;

std::string read_all(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

std::vector<std::string> names_in(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// The commands as the page calls them: a written file reads back the same,
// byte for byte, a byte-order mark included.
TEST(TextFiles, RoundTripThroughTheBridge) {
  fake::AppFixture f(fake::program_builder());
  const std::string path = (f.dir.path() / "backup.json").string();
  const std::string text =
      "\xEF\xBB\xBF{\"name\": \"K\xC3\xBC"
      "che \xF0\x9F\x8D\xB3\"}\n";
  EXPECT_EQ(f.call("main", "save_text_file", {{"path", path}, {"contents", text}}).envelope,
            fake::ok());
  EXPECT_EQ(read_all(path), text);
  EXPECT_EQ(f.call("main", "read_text_file", {{"path", path}}).envelope, fake::ok(text));
}

// Anything but a regular file is refused at once: a FIFO without a writer
// would otherwise block the main loop for good.
TEST(TextFiles, ReadRefusesWhatIsNoReadableTextFile) {
  fake::TempDir d;
  const fs::path folder = d.path() / "folder";
  fs::create_directory(folder);
  const fs::path fifo = d.path() / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path big = d.path() / "big.json";
  write_bytes(big, std::string(101, 'x'));
  const fs::path latin1 = d.path() / "latin1.json";
  write_bytes(latin1,
              "{\"name\": \"K\xFC"
              "che\"}");
  const fs::path missing = d.path() / "missing.json";
  const fs::path fits = d.path() / "fits.json";
  write_bytes(fits, std::string(100, 'x'));

  struct Case {
    fs::path path;
    std::string why;
  };
  const Case cases[] = {
      {folder, "not a regular file"},         {fifo, "not a regular file"},
      {big, "larger than 100 bytes"},         {latin1, "stream did not contain valid UTF-8"},
      {missing, "No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    auto read = std::async(std::launch::async, [&] { return lmx::read_text_file(c.path, 100); });
    ASSERT_EQ(read.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    auto r = read.get();
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), "Failed to read file at " + c.path.string() + ": " + c.why);
  }
  auto r = lmx::read_text_file(fits, 100);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r->get<std::string>().size(), 100U);
}

// The kernel's trees describe the program itself (its environment holds
// whatever secrets it was started with; its memory map shows its layout):
// they are refused however they are reached, a link or ".." included.
TEST(TextFiles, ReadRefusesTheKernelsOwnFiles) {
  fake::TempDir d;
  fs::create_symlink("/proc/self/environ", d.path() / "environ.json");
  fs::create_symlink("/proc/self", d.path() / "me");
  std::vector<fs::path> refused = {
      "/proc/self/environ",      "/proc/self/maps",        "/proc/self/../self/status",
      d.path() / "environ.json", d.path() / "me" / "maps", "/sys/kernel/uevent_seqnum",
  };
  // A regular file on the shared-memory folder, when there is one.
  const fs::path shm = fs::path("/dev/shm") / d.path().filename();
  if (std::ofstream(shm) << "{}") refused.push_back(shm);
  for (const auto& path : refused) {
    SCOPED_TRACE(path);
    if (!fs::exists(path)) continue;
    auto r = lmx::read_text_file(path.string());
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), "Failed to read file at " + path.string() + ": a system file");
  }
  fs::remove(shm);
}

TEST(TextFiles, SystemTreesAreWholePathComponents) {
  const std::pair<const char*, bool> cases[] = {
      {"/proc", true},         {"/proc/1/environ", true},
      {"/sys/kernel/x", true}, {"/dev/shm/a", true},
      {"/dev", true},          {"/procedures/a.json", false},
      {"/devices", false},     {"/home/me/proc/a", false},
      {"/system/a", false},    {"/", false},
  };
  for (const auto& [path, inside] : cases) {
    EXPECT_EQ(shell::in_system_tree(path), inside) << path;
  }
}

// A save replaces the file only once the new text is wholly on disk: a
// write that fails part way leaves the older backup as it was, and no
// temporary file behind.
TEST(TextFiles, AFailedSaveLeavesTheOlderFileWhole) {
  fake::TempDir d;
  const fs::path file = d.path() / "backup.json";
  write_bytes(file, "older backup");

  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  auto* previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit tiny = before;
  tiny.rlim_cur = 16;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
  auto failed = lmx::save_text_file(file.string(), std::string(64, 'n'));
  ::setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, previous);

  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error(), "Failed to write to file at " + file.string() + ": File too large");
  EXPECT_EQ(read_all(file), "older backup");
  EXPECT_EQ(names_in(d.path()), std::vector<std::string>{"backup.json"});
}

TEST(TextFiles, SaveKeepsPermissionsAndNeverMakesFoldersOrWritesOverOne) {
  fake::TempDir d;
  const fs::path kept = d.path() / "private.json";
  write_bytes(kept, "old");
  fs::permissions(kept, fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_TRUE(lmx::save_text_file(kept.string(), "new").ok());
  EXPECT_EQ(read_all(kept), "new");
  EXPECT_EQ(fs::status(kept).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);

  const fs::path nowhere = d.path() / "no" / "such" / "folder" / "backup.json";
  auto r = lmx::save_text_file(nowhere.string(), "{}");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(),
            "Failed to create file at " + nowhere.string() + ": No such file or directory");
  EXPECT_FALSE(fs::exists(d.path() / "no"));

  const fs::path folder = d.path() / "folder.json";
  fs::create_directory(folder);
  r = lmx::save_text_file(folder.string(), "{}");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "Failed to create file at " + folder.string() + ": Is a directory");
  EXPECT_TRUE(fs::is_empty(folder));
}

}  // namespace
