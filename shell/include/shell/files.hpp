#pragma once

// Reading and writing files safely: only regular files are read, up to a
// size limit, and opening never waits (a FIFO or a device in a file's place
// would otherwise block the main loop or feed it without end); writes are
// atomic, so a failed write never leaves a cut or emptied file behind.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "shell/result.hpp"

namespace shell {

// Whether `real_path` (absolute, no links left in it) lies in one of the
// kernel's own trees, /proc, /sys or /dev. Nothing the program reads for
// its user lives there, and their files describe the program itself (its
// environment, its memory map) or reach devices.
bool in_system_tree(std::string_view real_path);

// Whether the file at `path`, reached through the mount `mount_id`, is
// also reachable in the kernel's trees through another mount of the same
// file system, by the mount table `mountinfo` (as /proc/self/mountinfo
// writes it): a folder of /dev (/dev/shm) bound to another place shows
// the same files there.
bool reachable_in_system_tree(std::string_view mountinfo, int mount_id, std::string_view path);

// A regular file open for reading; the descriptor is closed with it unless
// handed over with release().
class OpenFile {
 public:
  OpenFile(int fd, int64_t size) : fd_(fd), size_(size) {}
  ~OpenFile();
  OpenFile(OpenFile&& other) noexcept : fd_(other.release()), size_(other.size_) {}
  OpenFile& operator=(OpenFile&& other) noexcept;
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  [[nodiscard]] int fd() const { return fd_; }
  [[nodiscard]] int64_t size() const { return size_; }
  int release();

 private:
  int fd_;
  int64_t size_;
};

// Opens the regular file at `path` for reading (links followed); none when
// nothing is there. Anything but a regular file is refused without being
// opened for reading ("not a regular file"), and so is a file in the
// kernel's trees (in_system_tree), also when reached through a link or
// through another mount of their file systems ("a system file"). What is
// opened is checked on its descriptor: a file that no path leads to (a
// memory file, an anonymous or deleted file, reached through a
// descriptor's link such as /proc/self/fd/N) is refused ("not a file on a
// real path").
Result<std::optional<OpenFile>> open_regular_file(const std::filesystem::path& path);

// An open file descriptor, closed when its owner goes.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd();
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  [[nodiscard]] int get() const { return fd_; }
  [[nodiscard]] bool valid() const { return fd_ >= 0; }
  int release();

 private:
  int fd_ = -1;
};

// Opens the folder `path` (links in its own path followed: the caller
// names it). A missing folder gives an invalid descriptor, or is made
// first, with its parents, when `create`.
Result<UniqueFd> open_folder(const std::filesystem::path& path, bool create);

// Opens the folder `relative` beneath the open folder `root` without
// following a link in any of its parts, so nothing swapped in along the
// way can lead outside `root`; "" is `root` itself. Missing parts are made
// (mode 0700) when `create`; otherwise a missing part gives an invalid
// descriptor: nothing is there. Fails for a part that is a link or not a
// folder and for a path that would leave `root`, saying which.
Result<UniqueFd> open_folder_beneath(int root, const std::filesystem::path& relative, bool create);

// The whole content of the regular file `name` in the open folder
// `folder`; none when nothing is there. As read_regular_file, except that
// a link in the file's place is not followed but refused.
Result<std::optional<std::string>> read_regular_file_at(int folder, const std::string& name,
                                                        size_t max_bytes);

// The whole content of the regular file at `path` (links followed); none
// when nothing is there. Fails as open_regular_file does, for a file larger
// than `max_bytes` and for read errors, with a short reason.
Result<std::optional<std::string>> read_regular_file(const std::filesystem::path& path,
                                                     size_t max_bytes);

// How an atomic write goes about it.
struct AtomicWriteOptions {
  // Create the missing parent folders first.
  bool make_parents = true;
  // Permission bits of a new file (less the umask); a replaced file keeps
  // its own.
  unsigned new_file_mode = 0600;
};

// Where an atomic write failed: making the temporary file beside the
// target, or writing, flushing or renaming it.
struct AtomicWriteFailure {
  enum class Step { Create, Write } step;
  std::string reason;
};

// Writes `bytes` to `path` atomically: a temporary file "<path>.tmp-<pid>"
// in the same folder, flushed to disk, then renamed over `path`. On failure
// the temporary file is removed and `path` is as it was.
std::optional<AtomicWriteFailure> write_file_atomic(const std::filesystem::path& path,
                                                    std::string_view bytes,
                                                    const AtomicWriteOptions& options);

// The same with the default options (parents made, mode 0600); the failure
// as its reason alone.
Result<void> write_file_atomic(const std::filesystem::path& path, std::string_view bytes);

// As write_file_atomic, for the entry `name` of the open folder `folder`:
// the temporary file, the rename and the flush of the folder all go
// through the folder's descriptor, and a link in the file's place is
// replaced, never followed. Parents are never made here.
std::optional<AtomicWriteFailure> write_file_atomic_at(int folder, const std::string& name,
                                                       std::string_view bytes,
                                                       const AtomicWriteOptions& options);

// Removes the temporary files "<file>.tmp-<pid>" that an atomic save of
// `file` leaves when its process is killed mid-way: those of processes
// that no longer run. Returns how many were removed.
size_t remove_stale_temporaries(const std::filesystem::path& file);

// The same for the file `name` in the open folder `folder`.
size_t remove_stale_temporaries_at(int folder, const std::string& name);

}  // namespace shell
