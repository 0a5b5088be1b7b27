#pragma once

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "shell/result.hpp"

namespace shell {

// Writes whole files on a thread of its own, so that the event loop never
// waits for the disk (an atomic write syncs the file and its folder, which
// can take tens of milliseconds). A file submitted again before its earlier
// text was written is written once, with the newer text. flush() returns
// once everything submitted so far is on disk (or has failed); the
// destructor flushes and ends the thread.
class BackgroundWriter {
 public:
  using Write = std::function<Result<void>(const std::filesystem::path&, const std::string&)>;
  using Failed = std::function<void(const std::filesystem::path&, const std::string& error)>;

  BackgroundWriter(Write write, Failed failed);
  ~BackgroundWriter();
  BackgroundWriter(const BackgroundWriter&) = delete;
  BackgroundWriter& operator=(const BackgroundWriter&) = delete;

  void submit(std::filesystem::path path, std::string text);
  void flush();

 private:
  void run();

  Write write_;
  Failed failed_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::map<std::filesystem::path, std::string> pending_;
  bool writing_ = false;
  bool stop_ = false;
  std::thread thread_;  // started by the first submit
};

}  // namespace shell
