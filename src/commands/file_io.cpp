/*
 * Wraps errno texts, descriptor closing and full writes; callers get failures as text.
 */
#include "commands/file_io.hpp"

#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace lmx {

std::string system_text(int code) { return std::system_category().message(code); }

Fd::~Fd() {
  if (fd_ >= 0) ::close(fd_);
}

shell::Result<void> write_all(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return shell::err(system_text(errno));
    }
    // write may take fewer bytes than asked; the next round continues with the rest.
    done += static_cast<size_t>(n);
  }
  return {};
}

}  // namespace lmx
