#pragma once

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "shell/result.hpp"

namespace shell {

// Writes whole files on a thread of its own, so that the event loop never
// waits for the disk (an atomic write syncs the file and its folder, which
// can take tens of milliseconds, or seconds on a slow disk). A file
// submitted again before its earlier text was written is written once, with
// the newer text, which holds everything the earlier one did: whoever waits
// for the earlier one learns how the newer one went. flush() returns once
// everything submitted so far is on disk (or has failed); the destructor
// flushes and ends the thread.
class BackgroundWriter {
 public:
  using Write = std::function<Result<void>(const std::filesystem::path&, const std::string&)>;
  using Failed = std::function<void(const std::filesystem::path&, const std::string& error)>;
  // Called on the writer's thread once the text (or a newer one of the same
  // file) is on disk, or its write failed.
  using Done = std::function<void(const Result<void>& written)>;

  BackgroundWriter(Write write, Failed failed);
  ~BackgroundWriter();
  BackgroundWriter(const BackgroundWriter&) = delete;
  BackgroundWriter& operator=(const BackgroundWriter&) = delete;

  void submit(std::filesystem::path path, std::string text, Done done = {});
  void flush();

 private:
  struct Pending {
    std::string text;
    std::vector<Done> waiting;
  };
  void run();

  Write write_;
  Failed failed_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::map<std::filesystem::path, Pending> pending_;
  bool writing_ = false;
  bool stop_ = false;
  std::thread thread_;  // started by the first submit
};

}  // namespace shell
