#include "shell/background_writer.hpp"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

// A disk that holds every write until the test lets it through, and keeps
// what was written in order.
struct SlowDisk {
  std::mutex mutex;
  std::condition_variable changed;
  bool open = false;
  int started = 0;
  std::vector<std::pair<std::string, std::string>> written;
  std::vector<std::string> failures;

  shell::BackgroundWriter writer{
      [this](const std::filesystem::path& path, const std::string& text) -> shell::Result<void> {
        std::unique_lock lock(mutex);
        ++started;
        changed.notify_all();
        changed.wait(lock, [this] { return open; });
        if (text == "bad") return shell::err("disk full");
        written.emplace_back(path.string(), text);
        return {};
      },
      [this](const std::filesystem::path& path, const std::string& error) {
        std::lock_guard lock(mutex);
        failures.push_back(path.string() + ": " + error);
      }};

  void wait_started(int n) {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return started >= n; });
  }
  void let_through() {
    std::lock_guard lock(mutex);
    open = true;
    changed.notify_all();
  }
};

// Texts submitted while a write is under way wait, and only the newest one
// per file is written after it; flush() returns with everything on disk.
TEST(BackgroundWriter, WritesTheNewestTextOfEachFileAfterTheOneUnderWay) {
  SlowDisk disk;
  disk.writer.submit("a", "1");
  disk.wait_started(1);  // "1" is being written
  disk.writer.submit("a", "2");
  disk.writer.submit("b", "x");
  disk.writer.submit("a", "3");
  disk.let_through();
  disk.writer.flush();
  std::lock_guard lock(disk.mutex);
  EXPECT_EQ(disk.written,
            (std::vector<std::pair<std::string, std::string>>{{"a", "1"}, {"a", "3"}, {"b", "x"}}));
}

TEST(BackgroundWriter, AFailedWriteIsReportedAndTheNextOneStillHappens) {
  SlowDisk disk;
  disk.let_through();
  disk.writer.submit("a", "bad");
  disk.writer.flush();
  disk.writer.submit("a", "good");
  disk.writer.flush();
  std::lock_guard lock(disk.mutex);
  EXPECT_EQ(disk.failures, std::vector<std::string>{"a: disk full"});
  EXPECT_EQ(disk.written, (std::vector<std::pair<std::string, std::string>>{{"a", "good"}}));
}

// Ending the writer (the program quitting) writes what is still waiting.
TEST(BackgroundWriter, NothingSubmittedIsLostWhenTheWriterEnds) {
  std::vector<std::string> written;
  {
    shell::BackgroundWriter writer(
        [&](const std::filesystem::path& /*path*/, const std::string& text) -> shell::Result<void> {
          written.push_back(text);
          return {};
        },
        [](const std::filesystem::path& /*path*/, const std::string& /*error*/) {});
    writer.submit("a", "last");
  }
  EXPECT_EQ(written, std::vector<std::string>{"last"});
}

}  // namespace
