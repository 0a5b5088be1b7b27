/*
 * Writes files on one thread of its own, started by the first submit. Waiting texts sit in
 * pending_ by path under mutex_; run takes one out and unlocks while it writes and calls back, so
 * submit need not wait for a write. The destructor lets run empty pending_ before it joins.
 */
#include "shell/background_writer.hpp"

#include <pthread.h>

#include <utility>

namespace shell {

BackgroundWriter::BackgroundWriter(Write write, Failed failed)
    : write_(std::move(write)), failed_(std::move(failed)) {}

BackgroundWriter::~BackgroundWriter() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void BackgroundWriter::submit(std::filesystem::path path, std::string text, Done done) {
  {
    std::lock_guard lock(mutex_);
    // A newer text for a path still waiting replaces the older one, and the callbacks of both hear
    // the one outcome.
    Pending& next = pending_[std::move(path)];
    next.text = std::move(text);
    if (done) next.waiting.push_back(std::move(done));
    if (!thread_.joinable()) {
      thread_ = std::thread([this] {
        pthread_setname_np(pthread_self(), "file-writer");
        run();
      });
    }
  }
  wake_.notify_all();
}

void BackgroundWriter::flush() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return pending_.empty() && !writing_; });
}

void BackgroundWriter::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || !pending_.empty(); });
    if (pending_.empty()) return;  // stopping, nothing left to write
    auto next = pending_.extract(pending_.begin());
    writing_ = true;
    lock.unlock();
    const Result<void> written = write_(next.key(), next.mapped().text);
    if (!written) failed_(next.key(), written.error());
    // writing_ is still true here, so a callback that calls flush would wait forever.
    for (const auto& done : next.mapped().waiting) done(written);
    lock.lock();
    writing_ = false;
    if (pending_.empty()) idle_.notify_all();
  }
}

}  // namespace shell
