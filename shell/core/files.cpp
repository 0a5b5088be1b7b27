#include "shell/files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <linux/openat2.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "shell/text.hpp"

namespace shell {
namespace fs = std::filesystem;

namespace {

using Fd = UniqueFd;

std::string sys_error(int e) { return std::strerror(e); }

Result<void> write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return err(sys_error(errno));
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return {};
}

std::string too_large(size_t max_bytes) {
  return "larger than " + std::to_string(max_bytes) + " bytes";
}

constexpr const char* kLinkRefused = "not a regular file: a link, which is not followed";

// The whole of the open file `fd`, which must be a regular file of at most
// `max_bytes`.
Result<std::optional<std::string>> read_open_file(int fd, size_t max_bytes) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return err(std::strerror(errno));
  if (!S_ISREG(st.st_mode)) return err("not a regular file");
  if (static_cast<uint64_t>(st.st_size) > max_bytes) return err(too_large(max_bytes));
  std::string out;
  out.resize(static_cast<size_t>(st.st_size));
  size_t got = 0;
  // The file may grow while it is read: read on to the limit.
  for (;;) {
    if (got == out.size()) {
      if (out.size() > max_bytes) return err(too_large(max_bytes));
      out.resize(std::min(max_bytes + 1, std::max<size_t>(out.size() * 2, 4096)));
    }
    const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return err(std::strerror(errno));
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  if (got > max_bytes) return err(too_large(max_bytes));
  out.resize(got);
  return std::optional<std::string>{std::move(out)};
}

// Why the entry `part` of the open folder `dir` could not be opened as a
// folder, for `e` the error of the attempt.
std::string not_a_folder(int dir, const std::string& part, int e) {
  struct stat st {};
  if ((e == ENOTDIR || e == ELOOP) && ::fstatat(dir, part.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    return text_excerpt(part) +
           (S_ISLNK(st.st_mode) ? " is a link, which is not followed" : " is not a folder");
  }
  return text_excerpt(part) + ": " + sys_error(e);
}

// The kernel's own beneath-only lookup, where it has one: -1 with errno
// ENOSYS when it does not (or a sandbox forbids it).
int openat2_beneath(int root, const std::string& relative) {
#ifdef SYS_openat2
  open_how how{};
  how.flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
  const long fd = ::syscall(SYS_openat2, root, relative.c_str(), &how, sizeof how);
  if (fd < 0 && (errno == EPERM || errno == E2BIG)) errno = ENOSYS;
  return static_cast<int>(fd);
#else
  (void)root;
  (void)relative;
  errno = ENOSYS;
  return -1;
#endif
}

}  // namespace

UniqueFd::~UniqueFd() {
  if (fd_ >= 0) ::close(fd_);
}

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.release();
  }
  return *this;
}

int UniqueFd::release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

Result<UniqueFd> open_folder(const fs::path& path, bool create) {
  if (create) {
    std::error_code ec;
    fs::create_directories(path, ec);
  }
  Fd fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.valid() && errno == ENOENT && !create) return Fd();
  if (!fd.valid()) return err(lossy_utf8(path.string()) + ": " + sys_error(errno));
  return fd;
}

Result<UniqueFd> open_folder_beneath(int root, const fs::path& relative, bool create) {
  if (relative.is_absolute()) return err(text_excerpt(relative.string()) + " is not relative");
  std::vector<std::string> parts;
  std::string joined;
  for (const auto& p : relative) {
    const std::string part = p.string();
    if (part.empty() || part == ".") continue;
    if (part == "..") return err(text_excerpt(relative.string()) + " leaves its folder");
    joined += (joined.empty() ? "" : "/") + part;
    parts.push_back(part);
  }
  if (parts.empty()) {
    Fd self(::fcntl(root, F_DUPFD_CLOEXEC, 0));
    if (!self.valid()) return err(sys_error(errno));
    return self;
  }
  Fd whole(openat2_beneath(root, joined));
  if (whole.valid()) return whole;
  const int e = errno;
  if (e == EXDEV) return err(text_excerpt(joined) + " leaves its folder");
  if (e == ENOENT && !create) return Fd();
  // Without the kernel's lookup, to make missing folders, or to say which
  // part failed: one part at a time, each opened without following a link
  // through the descriptor of the one before.
  Fd dir(::fcntl(root, F_DUPFD_CLOEXEC, 0));
  if (!dir.valid()) return err(sys_error(errno));
  for (const auto& part : parts) {
    const auto open_part = [&] {
      return Fd(::openat(dir.get(), part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    };
    Fd next = open_part();
    if (!next.valid() && errno == ENOENT) {
      if (!create) return Fd();
      if (::mkdirat(dir.get(), part.c_str(), 0700) != 0 && errno != EEXIST) {
        return err(text_excerpt(part) + ": " + sys_error(errno));
      }
      next = open_part();
    }
    if (!next.valid()) return err(not_a_folder(dir.get(), part, errno));
    dir = std::move(next);
  }
  return dir;
}

bool in_system_tree(std::string_view real_path) {
  for (std::string_view root : {"/proc", "/sys", "/dev"}) {
    if (real_path.starts_with(root) &&
        (real_path.size() == root.size() || real_path[root.size()] == '/')) {
      return true;
    }
  }
  return false;
}

OpenFile::~OpenFile() {
  if (fd_ >= 0) ::close(fd_);
}

OpenFile& OpenFile::operator=(OpenFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.release();
    size_ = other.size_;
  }
  return *this;
}

int OpenFile::release() { return std::exchange(fd_, -1); }

namespace {

// Where a path really leads: every link and "." or ".." resolved.
std::optional<std::string> real_path_of(const fs::path& path) {
  char* real = ::realpath(path.c_str(), nullptr);
  if (real == nullptr) return std::nullopt;
  std::string out(real);
  std::free(real);  // NOLINT(cppcoreguidelines-no-malloc): realpath's own buffer
  return out;
}

// Where an open descriptor leads, as the kernel resolved it when opening.
std::optional<std::string> real_path_of(int fd) {
  std::string link = "/proc/self/fd/" + std::to_string(fd);
  std::string out(4096, '\0');
  const ssize_t n = ::readlink(link.c_str(), out.data(), out.size());
  if (n <= 0 || static_cast<size_t>(n) >= out.size()) return std::nullopt;
  out.resize(static_cast<size_t>(n));
  return out;
}

bool on_kernel_file_system(int fd) {
  struct statfs fs {};
  if (::fstatfs(fd, &fs) != 0) return false;
  return fs.f_type == PROC_SUPER_MAGIC || fs.f_type == SYSFS_MAGIC;
}

// The small text file `path` of the kernel's own tree, read whole.
std::optional<std::string> read_kernel_text(const char* path) {
  const Fd fd(::open(path, O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) return std::nullopt;
  std::string out;
  char buf[16384];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) return out;
    out.append(buf, static_cast<size_t>(n));
  }
}

// The id of the mount the open descriptor `fd` was reached through.
std::optional<int> mount_id_of(int fd) {
  const std::string info_path = "/proc/self/fdinfo/" + std::to_string(fd);
  const auto info = read_kernel_text(info_path.c_str());
  if (!info) return std::nullopt;
  constexpr std::string_view kKey = "\nmnt_id:";
  const std::string text = "\n" + *info;
  const auto at = text.find(kKey);
  if (at == std::string::npos) return std::nullopt;
  size_t i = at + kKey.size();
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  int id = 0;
  const auto [end, e] = std::from_chars(text.data() + i, text.data() + text.size(), id);
  if (e != std::errc() || end == text.data() + i) return std::nullopt;
  return id;
}

// Whether the open file `st`, named `opened` by its descriptor, lies on a path that leads back
// to the same file: not a memory file, an anonymous or a deleted file,
// whose descriptor links to a name that no folder holds.
bool on_real_path(const struct stat& st, const std::optional<std::string>& opened) {
  if (!opened || opened->empty() || opened->front() != '/') return false;
  struct stat there {};
  return ::stat(opened->c_str(), &there) == 0 && there.st_dev == st.st_dev &&
         there.st_ino == st.st_ino;
}

}  // namespace

namespace {

struct MountEntry {
  int id = 0;
  std::string device;  // "major:minor"
  std::string root;    // the folder of the file system the mount shows
  std::string point;   // where it is mounted
};

// A mount point or root as mountinfo writes it: space, tab, line break and
// backslash as three octal digits after a backslash.
std::string unescape_mount_path(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 3 < s.size() &&
        std::all_of(s.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                    s.begin() + static_cast<std::ptrdiff_t>(i) + 4,
                    [](char c) { return c >= '0' && c <= '7'; })) {
      out +=
          static_cast<char>(((s[i + 1] - '0') << 6) | ((s[i + 2] - '0') << 3) | (s[i + 3] - '0'));
      i += 3;
    } else {
      out += s[i];
    }
  }
  return out;
}

std::optional<MountEntry> parse_mount_line(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  while (start < line.size() && fields.size() < 5) {
    const size_t end = std::min(line.find(' ', start), line.size());
    fields.push_back(line.substr(start, end - start));
    start = end + 1;
  }
  if (fields.size() < 5) return std::nullopt;
  MountEntry m;
  const auto [p, e] = std::from_chars(fields[0].data(), fields[0].data() + fields[0].size(), m.id);
  if (e != std::errc() || p != fields[0].data() + fields[0].size()) return std::nullopt;
  m.device = std::string(fields[2]);
  m.root = unescape_mount_path(fields[3]);
  m.point = unescape_mount_path(fields[4]);
  return m;
}

// Whether `path` is `folder` or lies below it.
bool within(std::string_view path, std::string_view folder) {
  if (folder == "/") return path.starts_with('/');
  return path.starts_with(folder) && (path.size() == folder.size() || path[folder.size()] == '/');
}

}  // namespace

bool reachable_in_system_tree(std::string_view mountinfo, int mount_id, std::string_view path) {
  std::vector<MountEntry> mounts;
  size_t start = 0;
  while (start < mountinfo.size()) {
    const size_t end = std::min(mountinfo.find('\n', start), mountinfo.size());
    if (auto m = parse_mount_line(mountinfo.substr(start, end - start))) {
      mounts.push_back(std::move(*m));
    }
    start = end + 1;
  }
  const auto through = std::find_if(mounts.begin(), mounts.end(),
                                    [&](const MountEntry& m) { return m.id == mount_id; });
  if (through == mounts.end() || !within(path, through->point)) return false;
  // The file's own path inside its file system.
  std::string inner = through->root;
  const std::string_view rest = through->point == "/" ? path : path.substr(through->point.size());
  if (!rest.empty()) {
    if (!inner.empty() && inner.back() == '/') inner.pop_back();
    inner += rest;
  }
  return std::any_of(mounts.begin(), mounts.end(), [&](const MountEntry& m) {
    return m.device == through->device && in_system_tree(m.point) && within(inner, m.root);
  });
}

namespace {

// Whether the open file `fd`, named `opened`, is also a file of the
// kernel's trees through another mount of its file system (a folder of
// /dev bound to another place). Unknown mounts count as not.
bool bound_from_system_tree(int fd, const std::string& opened) {
  const auto id = mount_id_of(fd);
  if (!id) return false;
  const auto mountinfo = read_kernel_text("/proc/self/mountinfo");
  return mountinfo && reachable_in_system_tree(*mountinfo, *id, opened);
}

}  // namespace

Result<std::optional<OpenFile>> open_regular_file(const fs::path& path) {
  const auto refused = [] { return err("a system file"); };
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return std::optional<OpenFile>{};
    return err(std::strerror(errno));
  }
  if (!S_ISREG(st.st_mode)) return err("not a regular file");
  if (auto real = real_path_of(path); real && in_system_tree(*real)) return refused();
  // Non-blocking, in case something else took the file's place meanwhile.
  OpenFile file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC), 0);
  if (file.fd() < 0) {
    if (errno == ENOENT) return std::optional<OpenFile>{};
    return err(std::strerror(errno));
  }
  if (::fstat(file.fd(), &st) != 0) return err(std::strerror(errno));
  if (!S_ISREG(st.st_mode)) return err("not a regular file");
  // Checked again on what was opened: a link may have been swapped since,
  // and a path through a descriptor's link (/proc/self/fd/N, /dev/fd/N)
  // names no file that the checks above could resolve.
  const auto opened = real_path_of(file.fd());
  if (!on_real_path(st, opened)) return err("not a file on a real path");
  if (in_system_tree(*opened) || on_kernel_file_system(file.fd()) ||
      bound_from_system_tree(file.fd(), *opened)) {
    return refused();
  }
  return std::optional<OpenFile>{OpenFile(file.release(), static_cast<int64_t>(st.st_size))};
}

Result<std::optional<std::string>> read_regular_file(const fs::path& path, size_t max_bytes) {
  auto opened = open_regular_file(path);
  if (!opened) return err(opened.error());
  if (!*opened) return std::optional<std::string>{};
  const Fd fd((*opened)->release());
  return read_open_file(fd.get(), max_bytes);
}

Result<std::optional<std::string>> read_regular_file_at(int folder, const std::string& name,
                                                        size_t max_bytes) {
  struct stat st {};
  if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno == ENOENT) return std::optional<std::string>{};
    return err(std::strerror(errno));
  }
  if (S_ISLNK(st.st_mode)) return err(kLinkRefused);
  if (!S_ISREG(st.st_mode)) return err("not a regular file");
  const Fd fd(
      ::openat(folder, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC));
  if (fd.get() < 0) {
    if (errno == ENOENT) return std::optional<std::string>{};
    if (errno == ELOOP) return err(kLinkRefused);
    return err(std::strerror(errno));
  }
  return read_open_file(fd.get(), max_bytes);
}

std::optional<AtomicWriteFailure> write_file_atomic(const fs::path& path, std::string_view bytes,
                                                    const AtomicWriteOptions& options) {
  using Step = AtomicWriteFailure::Step;
  const auto fail = [](Step step, int e) {
    return std::optional<AtomicWriteFailure>(AtomicWriteFailure{step, sys_error(e)});
  };
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  if (options.make_parents) {
    std::error_code ec;
    fs::create_directories(folder, ec);
  }
  // A replaced file keeps its permission bits; a folder in the way is
  // refused before anything is written.
  struct stat target {};
  std::optional<mode_t> keep_mode;
  if (::stat(path.c_str(), &target) == 0) {
    if (S_ISDIR(target.st_mode)) return fail(Step::Create, EISDIR);
    if (S_ISREG(target.st_mode)) keep_mode = target.st_mode & 07777;
  }
  const fs::path tmp = path.string() + ".tmp-" + std::to_string(::getpid());
  const Fd fd(::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW,
                     static_cast<mode_t>(options.new_file_mode)));
  if (fd.get() < 0) return fail(Step::Create, errno);
  const auto abandon = [&](int e) {
    ::unlink(tmp.c_str());
    return fail(Step::Write, e);
  };
  if (keep_mode && ::fchmod(fd.get(), *keep_mode) != 0) return abandon(errno);
  if (auto w = write_all(fd.get(), bytes); !w) {
    ::unlink(tmp.c_str());
    return AtomicWriteFailure{Step::Write, w.error()};
  }
  if (::fsync(fd.get()) != 0) return abandon(errno);
  if (::rename(tmp.c_str(), path.c_str()) != 0) return abandon(errno);
  // Make the rename itself durable.
  const Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) ::fsync(dir.get());
  return std::nullopt;
}

std::optional<AtomicWriteFailure> write_file_atomic_at(int folder, const std::string& name,
                                                       std::string_view bytes,
                                                       const AtomicWriteOptions& options) {
  using Step = AtomicWriteFailure::Step;
  const auto fail = [](Step step, int e) {
    return std::optional<AtomicWriteFailure>(AtomicWriteFailure{step, sys_error(e)});
  };
  struct stat target {};
  std::optional<mode_t> keep_mode;
  if (::fstatat(folder, name.c_str(), &target, AT_SYMLINK_NOFOLLOW) == 0) {
    if (S_ISDIR(target.st_mode)) return fail(Step::Create, EISDIR);
    if (S_ISREG(target.st_mode)) keep_mode = target.st_mode & 07777;
  }
  const std::string tmp = name + ".tmp-" + std::to_string(::getpid());
  const Fd fd(::openat(folder, tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW,
                       static_cast<mode_t>(options.new_file_mode)));
  if (fd.get() < 0) return fail(Step::Create, errno);
  const auto abandon = [&](int e) {
    ::unlinkat(folder, tmp.c_str(), 0);
    return fail(Step::Write, e);
  };
  if (keep_mode && ::fchmod(fd.get(), *keep_mode) != 0) return abandon(errno);
  if (auto w = write_all(fd.get(), bytes); !w) {
    ::unlinkat(folder, tmp.c_str(), 0);
    return AtomicWriteFailure{Step::Write, w.error()};
  }
  if (::fsync(fd.get()) != 0) return abandon(errno);
  if (::renameat(folder, tmp.c_str(), folder, name.c_str()) != 0) return abandon(errno);
  // Make the rename itself durable.
  ::fsync(folder);
  return std::nullopt;
}

Result<void> write_file_atomic(const fs::path& path, std::string_view bytes) {
  if (auto failed = write_file_atomic(path, bytes, AtomicWriteOptions{})) {
    return err(std::move(failed->reason));
  }
  return {};
}

namespace {

// Whether `name` is "<prefix><pid>" of a process that no longer runs: a
// save of a running process may be under way; only the dead leave their
// files for good.
bool stale_temporary(const std::string& name, const std::string& prefix) {
  if (!name.starts_with(prefix)) return false;
  const std::string_view digits = std::string_view(name).substr(prefix.size());
  pid_t pid = 0;
  const auto [p, e] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
  if (e != std::errc() || p != digits.data() + digits.size() || pid <= 0) return false;
  return pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH;
}

}  // namespace

size_t remove_stale_temporaries(const fs::path& file) {
  const std::string prefix = file.filename().string() + ".tmp-";
  std::error_code ec;
  size_t removed = 0;
  for (fs::directory_iterator it(file.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
    if (!stale_temporary(it->path().filename().string(), prefix)) continue;
    std::error_code rm;
    if (fs::remove(it->path(), rm)) ++removed;
  }
  return removed;
}

size_t remove_stale_temporaries_at(int folder, const std::string& name) {
  const std::string prefix = name + ".tmp-";
  const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return 0;
  DIR* d = ::fdopendir(listing);
  if (d == nullptr) {
    ::close(listing);
    return 0;
  }
  std::vector<std::string> stale;
  while (const dirent* e = ::readdir(d)) {
    if (stale_temporary(e->d_name, prefix)) stale.emplace_back(e->d_name);
  }
  ::closedir(d);
  size_t removed = 0;
  for (const auto& n : stale) {
    if (::unlinkat(folder, n.c_str(), 0) == 0) ++removed;
  }
  return removed;
}

}  // namespace shell
