/*
 * Writes log lines to stdout or stderr behind a shared prefix; one mutex guards both the prefix
 * and the writing.
 */
#include "shell/log.hpp"

#include <cstdio>
#include <mutex>
#include <string>

namespace shell {
namespace {

struct LogState {
  std::mutex mutex;
  std::string prefix;
};

LogState& state() {
  static LogState s;
  return s;
}

void write(FILE* stream, std::string_view line) {
  auto& s = state();
  const std::lock_guard lock(s.mutex);
  std::string text = s.prefix;
  text.append(line);
  text.push_back('\n');
  // The line is joined first so that prefix, text and newline go out in one call, then flushed
  // before the next writer enters.
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
}

}  // namespace

void set_log_prefix(std::string_view prefix) {
  auto& s = state();
  const std::lock_guard lock(s.mutex);
  s.prefix = prefix;
}

void log_out(std::string_view line) { write(stdout, line); }
void log_err(std::string_view line) { write(stderr, line); }

}  // namespace shell
