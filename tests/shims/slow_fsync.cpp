// A slow disk for tests and benchmarks, loaded with LD_PRELOAD: fsync and
// fdatasync wait LMX_FSYNC_DELAY_MS milliseconds (none when unset) before
// they do their work, as on a slow or network disk.
#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>

namespace {

using SyncFn = int (*)(int);

void wait_as_a_slow_disk() {
  const char* text = std::getenv("LMX_FSYNC_DELAY_MS");
  if (text == nullptr) return;
  const long ms = std::strtol(text, nullptr, 10);
  if (ms <= 0) return;
  timespec left{ms / 1000, (ms % 1000) * 1000000L};
  while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

int slowly(const char* name, int fd) {
  const int saved = errno;
  wait_as_a_slow_disk();
  errno = saved;
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): dlsym gives a data pointer.
  const auto next = reinterpret_cast<SyncFn>(::dlsym(RTLD_NEXT, name));
  if (next == nullptr) {
    errno = ENOSYS;
    return -1;
  }
  return next(fd);
}

}  // namespace

extern "C" {
int fsync(int fd) { return slowly("fsync", fd); }
int fdatasync(int fd) { return slowly("fdatasync", fd); }
}
