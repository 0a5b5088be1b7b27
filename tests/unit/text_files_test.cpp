#include "commands/text_files.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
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

// A descriptor's link (/proc/self/fd/N, /dev/fd/N) leads to whatever the
// descriptor holds: a memory file, an anonymous or a deleted file has no
// path that the checks on the name could resolve, and is refused on what
// was opened. A file that a real path leads to reads as before.
TEST(TextFiles, ReadRefusesFilesThatNoPathLeadsTo) {
  fake::TempDir d;
  const auto fd_path = [](const char* folder, int fd) {
    return fs::path(folder) / std::to_string(fd);
  };
  const shell::UniqueFd memory(::memfd_create("lmx-test", MFD_CLOEXEC));
  ASSERT_TRUE(memory.valid());
  ASSERT_EQ(::write(memory.get(), "{}", 2), 2);
  const shell::UniqueFd anonymous(::open(d.path().c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
  const fs::path gone = d.path() / "gone.json";
  write_bytes(gone, "{}");
  const shell::UniqueFd deleted(::open(gone.c_str(), O_RDONLY | O_CLOEXEC));
  fs::remove(gone);
  const fs::path kept = d.path() / "kept.json";
  write_bytes(kept, "{}");
  const shell::UniqueFd real(::open(kept.c_str(), O_RDONLY | O_CLOEXEC));

  std::vector<fs::path> refused = {fd_path("/proc/self/fd", memory.get()),
                                   fd_path("/dev/fd", memory.get()),
                                   fd_path("/proc/self/fd", deleted.get())};
  // Where the file system has anonymous files.
  if (anonymous.valid()) refused.push_back(fd_path("/proc/self/fd", anonymous.get()));
  for (const auto& path : refused) {
    SCOPED_TRACE(path);
    auto r = lmx::read_text_file(path.string());
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), "Failed to read file at " + path.string() + ": not a file on a real path");
  }
  auto r = lmx::read_text_file(fd_path("/proc/self/fd", real.get()).string());
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(*r, Json("{}"));
}

// A file of /dev/shm bound to another folder is the same file: the mount
// table shows it reachable in /dev through its file system's other mount.
TEST(TextFiles, FilesOfTheKernelsTreesBoundElsewhereAreFound) {
  const std::string mountinfo =
      "21 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
      "22 21 0:5 / /dev rw - devtmpfs udev rw\n"
      "23 22 0:24 / /dev/shm rw - tmpfs tmpfs rw\n"
      "24 21 0:24 / /mnt/shared rw - tmpfs tmpfs rw\n"
      "25 21 0:24 /sub /mnt/sub rw - tmpfs tmpfs rw\n"
      "26 21 0:30 / /tmp rw - tmpfs tmpfs rw\n"
      "27 21 8:1 /home/u/with\\040space /mnt/my\\040files rw - ext4 /dev/sda1 rw\n"
      "28 22 8:1 /var/lib/term.log /dev/termination-log rw - ext4 /dev/sda1 rw\n"
      "29 22 0:31 /only /dev/part rw - tmpfs tmpfs rw\n"
      "30 21 0:31 / /mnt/part rw - tmpfs tmpfs rw\n";
  struct Case {
    int mount;
    const char* path;
    bool reachable;
  };
  for (const Case& c : {
           Case{24, "/mnt/shared/a.json", true},  // /dev/shm bound whole
           Case{25, "/mnt/sub/a.json", true},     // a folder of it bound
           Case{23, "/dev/shm/a.json", true},     // the tree itself
           Case{26, "/tmp/a.json", false},        // another tmpfs
           Case{21, "/home/u/a.json", false},     // one file of the disk is bound into /dev
           Case{27, "/mnt/my files/a.json", false},
           Case{21, "/var/lib/term.log", true},  // ... and that file is
           Case{30, "/mnt/part/only/a.json", true},
           Case{30, "/mnt/part/other/a.json", false},  // only a folder of it is in /dev
           Case{99, "/mnt/shared/a.json", false},      // a mount the table does not hold
       }) {
    EXPECT_EQ(shell::reachable_in_system_tree(mountinfo, c.mount, c.path), c.reachable)
        << c.mount << " " << c.path;
  }
}

// The same with a real bind mount, where the test may make one (a mount
// namespace of its own, in a child process).
TEST(TextFiles, ReadRefusesTheSharedMemoryFolderBoundElsewhere) {
  fake::TempDir d;
  const fs::path shm_file = fs::path("/dev/shm") / d.path().filename();
  if (!(std::ofstream(shm_file) << "{}")) GTEST_SKIP() << "no /dev/shm";
  const fs::path bound = d.path() / "bound";
  fs::create_directory(bound);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("/dev/shm", bound.c_str(), nullptr, MS_BIND, nullptr) != 0) {
      ::_exit(77);
    }
    auto r = lmx::read_text_file((bound / shm_file.filename()).string());
    ::_exit(!r.ok() && r.error().ends_with(": a system file") ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  fs::remove(shm_file);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no mount namespace for this test";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the bound file was read";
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
