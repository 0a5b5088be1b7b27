#include "shell/components/single_instance.hpp"

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "shell/json_text.hpp"
#include "shell/log.hpp"

namespace shell {
namespace fs = std::filesystem;

namespace {

constexpr const char* kSocketName = SingleInstanceComponent::kSocketName;
constexpr int kFallbackTries = 10;

Result<sockaddr_un> socket_address(const fs::path& path) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string s = path.string();
  if (s.size() >= sizeof(addr.sun_path)) return err("socket path too long: " + s);
  std::memcpy(addr.sun_path, s.c_str(), s.size() + 1);
  return addr;
}

// A folder we own, 0700, not a link.
Result<void> ensure_private_dir(const fs::path& dir) {
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    return err("cannot create " + dir.string() + ": " + std::strerror(errno));
  }
  struct stat st {};
  if (::lstat(dir.c_str(), &st) != 0) return err(std::strerror(errno));
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) {
    return err(dir.string() + " is not a folder of this user");
  }
  if ((st.st_mode & 077) != 0 && ::chmod(dir.c_str(), 0700) != 0) {
    return err(dir.string() + " is open to other users");
  }
  return {};
}

// One line of at most `max_bytes` (without its line break) from `fd`.
// Fails with errno's reason, "too long", or "ended" when the peer closed
// the connection before a whole line.
Result<std::string> read_line(int fd, size_t max_bytes) {
  std::string out;
  std::vector<char> buf(size_t{64} << 10U);
  for (;;) {
    const ssize_t n = ::read(fd, buf.data(), buf.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return err(std::strerror(errno));
    if (n == 0) return err("ended");
    const size_t seen = out.size();
    out.append(buf.data(), static_cast<size_t>(n));
    const auto nl = out.find('\n', seen);
    if (nl != std::string::npos) {
      out.resize(nl);
      return out;
    }
    if (out.size() > max_bytes) return err("too long");
  }
}

Result<void> write_all(int fd, std::string_view s) {
  while (!s.empty()) {
    const ssize_t n = ::send(fd, s.data(), s.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return err(std::strerror(errno));
    s.remove_prefix(static_cast<size_t>(n));
  }
  return {};
}

void set_timeouts(int fd, int seconds) {
  timeval tv{seconds, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

// A failed step of the exchange in words: a socket's time limit shows as
// EAGAIN.
std::string step_failure(const std::string& reason) {
  if (reason == std::strerror(EAGAIN) || reason == std::strerror(EWOULDBLOCK)) {
    return "it did not answer in time";
  }
  if (reason == "ended") return "it closed the connection without an answer";
  return reason;
}

// One try at handing over. Not taken: no copy takes hand-overs now, because
// it does not listen yet (it is starting) or any more (it is ending), or it
// closed the connection unanswered (it ended meanwhile).
struct Attempt {
  enum class Outcome { Taken, NotTaken, Failed } outcome;
  std::string reason;
};

// A failed step's reason that says the running copy closed its end.
bool copy_went_away(const std::string& reason) {
  return reason == "ended" || reason == std::strerror(ECONNRESET) || reason == std::strerror(EPIPE);
}

Attempt attempt_hand_over(const sockaddr_un& addr, const fs::path& socket_path,
                          const std::string& line, const HandOverOptions& options) {
  using enum Attempt::Outcome;
  const int raw = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (raw < 0) return {Failed, std::string("no socket: ") + std::strerror(errno)};
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } const fd{raw};
  set_timeouts(fd.fd, options.answer_seconds);
  if (::connect(fd.fd, reinterpret_cast<const sockaddr*>(&addr), sizeof(sockaddr_un)) != 0) {
    return {NotTaken, "the running copy could not be reached at " + socket_path.string() + ": " +
                          std::strerror(errno)};
  }
  if (auto sent = write_all(fd.fd, line); !sent) {
    return {copy_went_away(sent.error()) ? NotTaken : Failed,
            "the running copy did not take the arguments: " + step_failure(sent.error())};
  }
  auto answer = read_line(fd.fd, 4096);
  if (!answer) {
    return {copy_went_away(answer.error()) ? NotTaken : Failed,
            "the running copy did not acknowledge the hand-over: " + step_failure(answer.error())};
  }
  if (*answer == "ok") return {Taken, {}};
  constexpr std::string_view kRefused = "refused: ";
  if (answer->starts_with(kRefused)) {
    return {Failed, "the running copy refused the hand-over: " + answer->substr(kRefused.size())};
  }
  return {Failed, "the running copy gave an answer this launch does not know"};
}

// Tries until taken or failed, `options.connect_attempts` times 100 ms
// apart; `lock_freed` (when given) is asked between tries whether the
// running copy has ended, and ends the tries with false.
Result<bool> hand_over(const fs::path& socket_path, const SecondLaunch& launch,
                       const HandOverOptions& options, const std::function<bool()>& lock_freed) {
  const std::string line = encode_second_launch(launch) + "\n";
  if (line.size() > kMaxHandOverBytes) {
    return err("the arguments are too long to hand over (" + std::to_string(line.size()) +
               " bytes; at most " + std::to_string(kMaxHandOverBytes) + ")");
  }
  auto addr = socket_address(socket_path);
  if (!addr) return err(addr.error());
  std::string reason = "the running copy could not be reached at " + socket_path.string();
  for (int attempt = 0; attempt < options.connect_attempts; ++attempt) {
    if (attempt > 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      if (lock_freed && lock_freed()) return false;
    }
    auto a = attempt_hand_over(*addr, socket_path, line, options);
    if (a.outcome == Attempt::Outcome::Taken) return true;
    if (a.outcome == Attempt::Outcome::Failed) return err(a.reason);
    reason = std::move(a.reason);
    if (lock_freed && lock_freed()) return false;
  }
  return err(reason);
}

}  // namespace

Result<void> hand_over_second_launch(const fs::path& socket_path, const SecondLaunch& launch,
                                     const HandOverOptions& options) {
  auto r = hand_over(socket_path, launch, options, nullptr);
  if (!r) return err(r.error());
  return {};
}

Result<bool> hand_over_or_take_lock(int lock_fd, const fs::path& socket_path,
                                    const SecondLaunch& launch, const HandOverOptions& options) {
  return hand_over(socket_path, launch, options,
                   [lock_fd] { return ::flock(lock_fd, LOCK_EX | LOCK_NB) == 0; });
}

std::string encode_second_launch(const SecondLaunch& launch) {
  // Arguments and folders need not be UTF-8: they are handed over lossily.
  return json_text(Json{{"args", launch.args}, {"cwd", launch.cwd}});
}

std::optional<SecondLaunch> decode_second_launch(const std::string& line) {
  const Json j = parse_json_bounded(line, 2);
  if (!j.is_object()) return std::nullopt;
  auto args = j.find("args");
  auto cwd = j.find("cwd");
  if (args == j.end() || !args->is_array() || cwd == j.end() || !cwd->is_string()) {
    return std::nullopt;
  }
  SecondLaunch out;
  for (const auto& a : *args) {
    if (!a.is_string()) return std::nullopt;
    out.args.push_back(a.get<std::string>());
  }
  out.cwd = cwd->get<std::string>();
  return out;
}

namespace {

// Whether the socket in `dir` fits a socket address.
bool socket_fits(const fs::path& dir) {
  return (dir / kSocketName).string().size() < sizeof(sockaddr_un::sun_path);
}

// A private folder below the temporary folder (or /tmp when that one's
// path is too long): "<identifier>-<uid>", or the first free of
// "<identifier>-<uid>-1"... when another user got there first. Every copy
// of the same user walks the same names and so finds the same folder.
Result<fs::path> fallback_runtime_dir(const std::string& identifier) {
  std::error_code ec;
  fs::path temp = fs::temp_directory_path(ec);
  const std::string name = identifier + "-" + std::to_string(::getuid());
  std::string last = "no usable folder";
  for (const fs::path& base : {ec ? fs::path("/tmp") : temp, fs::path("/tmp")}) {
    for (int i = 0; i < kFallbackTries; ++i) {
      const fs::path dir = base / (i == 0 ? name : name + "-" + std::to_string(i));
      if (!socket_fits(dir)) break;
      auto r = ensure_private_dir(dir);
      if (r) return dir;
      last = r.error();
    }
  }
  return err(last);
}

}  // namespace

Result<fs::path> SingleInstanceComponent::runtime_dir(const std::string& identifier) {
  const char* xdg = std::getenv("XDG_RUNTIME_DIR");
  if (xdg != nullptr && xdg[0] == '/') {
    fs::path dir = fs::path(xdg) / identifier;
    if (socket_fits(dir)) {
      if (auto r = ensure_private_dir(dir); !r) return err(r.error());
      return dir;
    }
    log_err("The runtime folder " + dir.string() + " is too long for a socket; using another");
  }
  return fallback_runtime_dir(identifier);
}

Result<void> SingleInstanceComponent::prepare(App& app) {
  auto dir = runtime_dir(app.config().identifier);
  if (!dir) return err(dir.error());
  const fs::path lock_path = *dir / "instance.lock";
  socket_path_ = *dir / kSocketName;

  lock_fd_ = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (lock_fd_ < 0) return err("cannot open " + lock_path.string() + ": " + std::strerror(errno));
  if (::flock(lock_fd_, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK) return err(std::string("cannot lock: ") + std::strerror(errno));
    // Another copy runs: hand over and end here, before any window exists.
    // A copy that is ending takes no hand-over and lets go of the lock once
    // it is gone: this launch then runs in its place.
    SecondLaunch launch;
    launch.args = app.args();
    std::error_code ec;
    launch.cwd = fs::current_path(ec).string();
    auto handed = hand_over_or_take_lock(lock_fd_, socket_path_, launch, HandOverOptions{});
    if (!handed) {
      log_err("Another copy is running, but this launch could not be handed over to it: " +
              handed.error());
      std::exit(1);
    }
    if (*handed) std::exit(0);
  }
  return {};
}

Result<void> SingleInstanceComponent::init(App& app) {
  const fs::path& socket_path = socket_path_;
  // We are the running copy: any socket left is stale.
  ::unlink(socket_path.c_str());
  auto addr = socket_address(socket_path);
  if (!addr) return err(addr.error());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return err(std::string("socket: ") + std::strerror(errno));
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&*addr), sizeof(sockaddr_un)) != 0 ||
      ::chmod(socket_path.c_str(), 0600) != 0 || ::listen(fd, 8) != 0) {
    const std::string e = std::strerror(errno);
    ::close(fd);
    return err("cannot listen on " + socket_path.string() + ": " + e);
  }
  listen_fd_ = fd;
  std::thread([this, &app, fd] {
    pthread_setname_np(pthread_self(), "instance-guard");
    serve(app, fd);
  }).detach();
  return {};
}

// An ending copy takes no more hand-overs: a launch from now on finds
// nothing listening and waits for this copy's lock instead of being taken
// by a main loop that no longer runs.
void SingleInstanceComponent::on_exit(App& /*app*/) {
  if (listen_fd_ >= 0) ::shutdown(std::exchange(listen_fd_, -1), SHUT_RDWR);
}

void SingleInstanceComponent::serve(App& app, int listen_fd) {
  for (;;) {
    const int fd = ::accept4(listen_fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;
    }
    set_timeouts(fd, 5);
    ucred cred{};
    socklen_t len = sizeof cred;
    // Only a copy started by the same user may hand over.
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || cred.uid != ::getuid()) {
      ::close(fd);
      continue;
    }
    auto line = read_line(fd, kMaxHandOverBytes);
    std::optional<SecondLaunch> launch;
    if (line) launch = decode_second_launch(*line);
    if (launch) {
      // Taken once it is on the main loop's way: acknowledged after.
      app.platform().post([this, &app, l = std::move(*launch)]() mutable {
        if (callback_) callback_(app, std::move(l.args), std::move(l.cwd));
      });
      (void)write_all(fd, "ok\n");
    } else if (line || line.error() == "too long") {
      // Tell the launch why, so it does not end as if it had been taken.
      (void)write_all(
          fd, line ? "refused: not a launch message\n"
                   : "refused: longer than " + std::to_string(kMaxHandOverBytes) + " bytes\n");
    }
    ::close(fd);
  }
}

}  // namespace shell
