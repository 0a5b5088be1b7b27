#include "shell/files.hpp"

#include <fcntl.h>
#include <linux/magic.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace shell {
namespace fs = std::filesystem;

namespace {

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  [[nodiscard]] int get() const { return fd_; }

 private:
  int fd_;
};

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

}  // namespace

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
  // Checked again on what was opened: a link may have been swapped since.
  const auto opened = real_path_of(file.fd());
  if ((opened && in_system_tree(*opened)) || on_kernel_file_system(file.fd())) return refused();
  return std::optional<OpenFile>{OpenFile(file.release(), static_cast<int64_t>(st.st_size))};
}

Result<std::optional<std::string>> read_regular_file(const fs::path& path, size_t max_bytes) {
  auto opened = open_regular_file(path);
  if (!opened) return err(opened.error());
  if (!*opened) return std::optional<std::string>{};
  const Fd fd((*opened)->release());
  const auto size = static_cast<uint64_t>((*opened)->size());
  if (size > max_bytes) return err(too_large(max_bytes));
  std::string out;
  out.resize(static_cast<size_t>(size));
  size_t got = 0;
  // The file may grow while it is read: read on to the limit.
  for (;;) {
    if (got == out.size()) {
      if (out.size() > max_bytes) return err(too_large(max_bytes));
      out.resize(std::min(max_bytes + 1, std::max<size_t>(out.size() * 2, 4096)));
    }
    const ssize_t n = ::read(fd.get(), out.data() + got, out.size() - got);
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

Result<void> write_file_atomic(const fs::path& path, std::string_view bytes) {
  if (auto failed = write_file_atomic(path, bytes, AtomicWriteOptions{})) {
    return err(std::move(failed->reason));
  }
  return {};
}

size_t remove_stale_temporaries(const fs::path& file) {
  const std::string prefix = file.filename().string() + ".tmp-";
  std::error_code ec;
  size_t removed = 0;
  for (fs::directory_iterator it(file.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!name.starts_with(prefix)) continue;
    const std::string_view digits = std::string_view(name).substr(prefix.size());
    pid_t pid = 0;
    const auto [p, e] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
    if (e != std::errc() || p != digits.data() + digits.size() || pid <= 0) continue;
    // A save of a running process may be under way; only the dead leave
    // their files for good.
    if (pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH) continue;
    std::error_code rm;
    if (fs::remove(it->path(), rm)) ++removed;
  }
  return removed;
}

}  // namespace shell
