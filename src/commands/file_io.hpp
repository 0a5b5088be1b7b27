#pragma once

// Small POSIX helpers shared by the commands that write files.

#include <string>
#include <string_view>
#include <utility>

#include "shell/result.hpp"

namespace lmx {

// The system's text for an errno value.
std::string system_text(int code);

// A file descriptor closed when it goes out of scope.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd();
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  [[nodiscard]] int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

// Writes every byte, going on after interruptions.
shell::Result<void> write_all(int fd, std::string_view bytes);

}  // namespace lmx
