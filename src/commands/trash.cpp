#include "commands/trash.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "commands/board_files.hpp"
#include "commands/file_io.hpp"

namespace lmx {
namespace {

// Numbered names tried after the plain one is taken.
constexpr int kMaxNameNumber = 9999;

// Opens (making it when missing) the folder `name` inside `parent`, never
// through a link.
int open_subfolder(int parent, const char* name) {
  if (::mkdirat(parent, name, 0700) != 0 && errno != EEXIST) return -1;
  return ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// "photo.png" numbered 2 is "photo.2.png"; a name without an extension
// (or with only a leading dot) gets the number at its end.
std::string numbered_name(const std::string& name, int number) {
  if (number == 0) return name;
  const size_t dot = name.rfind('.');
  const std::string n = "." + std::to_string(number);
  if (dot == std::string::npos || dot == 0) return name + n;
  return name.substr(0, dot) + n + name.substr(dot);
}

std::string local_time_text(int64_t unix_seconds) {
  const auto t = static_cast<time_t>(unix_seconds);
  tm local{};
  char text[32] = {};
  if (::localtime_r(&t, &local) == nullptr ||
      std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local) == 0) {
    return "1970-01-01T00:00:00";
  }
  return text;
}

}  // namespace

// The trash record names the file as a file: address does, without the scheme.
std::string trash_info_path(const std::string& path) {
  return file_uri(path).substr(std::string_view("file://").size());
}

shell::Result<void> move_entry_to_trash(int dir, const std::string& name,
                                        const std::string& original,
                                        const std::filesystem::path& trash, int64_t unix_seconds) {
  std::error_code ec;
  std::filesystem::create_directories(trash, ec);
  const Fd root(::open(trash.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (root.get() < 0) return shell::err(system_text(errno));
  const Fd files(open_subfolder(root.get(), "files"));
  if (files.get() < 0) return shell::err(system_text(errno));
  const Fd info(open_subfolder(root.get(), "info"));
  if (info.get() < 0) return shell::err(system_text(errno));

  const std::string record = "[Trash Info]\nPath=" + trash_info_path(original) +
                             "\nDeletionDate=" + local_time_text(unix_seconds) + "\n";
  for (int number = 0; number <= kMaxNameNumber; ++number) {
    const std::string trashed = numbered_name(name, number);
    const std::string info_name = trashed + ".trashinfo";
    // The record is made first and exclusively: it claims the name.
    Fd record_fd(::openat(info.get(), info_name.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600));
    if (record_fd.get() < 0) {
      if (errno == EEXIST) continue;
      return shell::err(system_text(errno));
    }
    auto written = write_all(record_fd.get(), record);
    const int closed = ::close(record_fd.release());
    if (!written || closed != 0) {
      const int code = errno;
      ::unlinkat(info.get(), info_name.c_str(), 0);
      return written ? shell::err(system_text(code)) : shell::err(written.error());
    }
    if (::renameat2(dir, name.c_str(), files.get(), trashed.c_str(), RENAME_NOREPLACE) == 0) {
      return {};
    }
    const int code = errno;
    ::unlinkat(info.get(), info_name.c_str(), 0);
    if (code != EEXIST) return shell::err(system_text(code));
  }
  return shell::err(system_text(EEXIST));
}

}  // namespace lmx
