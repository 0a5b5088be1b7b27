#include "commands/trash.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <optional>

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

// Where a file lies: the mount it is on (two bind mounts of one file
// system count apart, as a rename cannot cross them), or its device where
// the kernel cannot tell the mount.
std::optional<uint64_t> place_of(int dir, const char* path, int flags) {
  struct statx st {};
  if (::statx(dir, path, flags | AT_STATX_SYNC_AS_STAT, STATX_MNT_ID | STATX_INO, &st) != 0) {
    return std::nullopt;
  }
  if ((st.stx_mask & STATX_MNT_ID) != 0) return st.stx_mnt_id;
  return (uint64_t{1} << 63) | (uint64_t{st.stx_dev_major} << 32) | st.stx_dev_minor;
}

// The place of `path`, or of its nearest existing folder when it does not
// exist yet.
std::optional<uint64_t> place_of_path(std::filesystem::path path) {
  for (;;) {
    if (auto place = place_of(AT_FDCWD, path.c_str(), 0)) return place;
    if (errno != ENOENT || !path.has_relative_path()) return std::nullopt;
    path = path.parent_path();
  }
}

bool owned_folder(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
}

// The top folder of the mount that holds `folder` (open as `dir`): the
// highest folder above it on the same mount.
std::filesystem::path mount_top(const std::filesystem::path& folder, uint64_t place) {
  std::error_code ec;
  std::filesystem::path top = std::filesystem::canonical(folder, ec);
  if (ec) top = folder;
  while (top.has_relative_path()) {
    const std::filesystem::path up = top.parent_path();
    if (place_of(AT_FDCWD, up.c_str(), 0) != place) break;
    top = up;
  }
  return top;
}

// A trash folder open, and the folder its records' paths are relative to
// (empty: they are absolute).
struct TrashFolder {
  int fd;
  std::filesystem::path relative_to;
};

// Moves `name` from `dir` into the open trash folder `trash`, recording
// `recorded` as where it came from.
shell::Result<void> move_into(int trash, int dir, const std::string& name,
                              const std::string& recorded, int64_t unix_seconds) {
  const Fd files(open_subfolder(trash, "files"));
  if (files.get() < 0) return shell::err(system_text(errno));
  const Fd info(open_subfolder(trash, "info"));
  if (info.get() < 0) return shell::err(system_text(errno));

  const std::string record = "[Trash Info]\nPath=" + trash_info_path(recorded) +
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

}  // namespace

// The trash record names the file as a file: address does, without the scheme.
std::string trash_info_path(const std::string& path) {
  return file_uri(path).substr(std::string_view("file://").size());
}

shell::Result<int> open_top_trash(int top) {
  const std::string uid = std::to_string(::geteuid());
  // A shared ".Trash" is used only as the administrator made it: a real
  // folder (not a link) with the sticky bit, so no user can take another's
  // folder in it.
  const Fd shared(::openat(top, ".Trash", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat st {};
  if (shared.get() >= 0 && ::fstat(shared.get(), &st) == 0 && S_ISDIR(st.st_mode) &&
      (st.st_mode & S_ISVTX) != 0) {
    Fd mine(open_subfolder(shared.get(), uid.c_str()));
    if (mine.get() >= 0 && owned_folder(mine.get())) return mine.release();
  }
  const std::string own_name = ".Trash-" + uid;
  Fd own(open_subfolder(top, own_name.c_str()));
  if (own.get() < 0) return shell::err(own_name + ": " + system_text(errno));
  if (!owned_folder(own.get())) return shell::err(own_name + ": not a folder of this user");
  return own.release();
}

shell::Result<void> move_entry_to_trash(int dir, const std::string& name,
                                        const std::filesystem::path& folder,
                                        const std::filesystem::path& home_trash,
                                        int64_t unix_seconds) {
  const std::string original = (folder / name).string();
  const auto place = place_of(dir, "", AT_EMPTY_PATH);
  if (!place) return shell::err(system_text(errno));
  if (place_of_path(home_trash) == place) {
    std::error_code ec;
    std::filesystem::create_directories(home_trash, ec);
    const Fd root(::open(home_trash.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (root.get() < 0) return shell::err(system_text(errno));
    return move_into(root.get(), dir, name, original, unix_seconds);
  }
  // Another file system than the home trash's: its own trash at its top.
  const std::filesystem::path top = mount_top(folder, *place);
  const Fd top_fd(::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (top_fd.get() < 0 || place_of(top_fd.get(), "", AT_EMPTY_PATH) != place) {
    return shell::err("No trash on the file system of " + folder.string() + ": " +
                      system_text(errno));
  }
  auto trash = open_top_trash(top_fd.get());
  if (!trash) {
    return shell::err("No trash on the file system of " + folder.string() + " can take the file (" +
                      trash.error() + ")");
  }
  const Fd trash_fd(*trash);
  // Records in a trash at a mount's top name the file from that top, so the
  // file can go back wherever the file system is mounted next.
  std::error_code ec;
  const std::filesystem::path canonical = std::filesystem::canonical(folder, ec);
  const std::filesystem::path relative = (ec ? folder : canonical).lexically_relative(top) / name;
  return move_into(trash_fd.get(), dir, name, relative.string(), unix_seconds);
}

}  // namespace lmx
