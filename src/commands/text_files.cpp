/*
 * Reads and saves whole text files through the shell's file helpers, turning each failure into one
 * message with an excerpt of the path and the reason.
 */
#include "commands/text_files.hpp"

#include <cerrno>
#include <cstring>

#include "shell/files.hpp"
#include "shell/text.hpp"

namespace lmx {

shell::Result<shell::Json> read_text_file(const std::string& path, size_t max_bytes) {
  const auto failed = [&](const std::string& why) {
    return shell::err("Failed to read file at " + shell::text_excerpt(path) + ": " + why);
  };
  auto bytes = shell::read_regular_file(path, max_bytes);
  if (!bytes) return failed(bytes.error());
  // The read itself succeeded but gave no content: this is answered as a missing file, with the
  // system's ENOENT text.
  if (!*bytes) return failed(std::strerror(ENOENT));
  if (!shell::is_valid_utf8(**bytes)) return failed("stream did not contain valid UTF-8");
  return shell::Json(std::move(**bytes));
}

shell::Result<shell::Json> save_text_file(const std::string& path, const std::string& contents) {
  shell::AtomicWriteOptions options;
  options.make_parents = false;
  options.new_file_mode = 0666;
  auto failed = shell::write_file_atomic(path, contents, options);
  // The optional carries the failure, so an empty one means the file was saved.
  if (!failed) return shell::Json(nullptr);
  const char* what = failed->step == shell::AtomicWriteFailure::Step::Create
                         ? "Failed to create file at "
                         : "Failed to write to file at ";
  return shell::err(what + shell::text_excerpt(path) + ": " + failed->reason);
}

}  // namespace lmx
