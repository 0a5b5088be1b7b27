/*
 * Opens addresses and runs programs for a page, and reports how each program ended and what it
 * wrote. "open" accepts a few address schemes and leaves the rest to the platform's opener.
 * "execute" needs a scope entry that fits the name and the arguments, then runs that entry's
 * command on a thread of its own, so that waiting for the program does not hold up the caller. The
 * result travels back through the platform's post, and the reply is given there.
 */
#include "shell/components/process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <exception>
#include <thread>

#include "shell/args.hpp"
#include "shell/text.hpp"

extern char** environ;

namespace shell {
namespace {

// 1,048,576 bytes, counted separately for standard output and standard error.
constexpr size_t kMaxOutput = size_t{1} << 20;

// A web, mail or telephone address with something after its scheme.
bool openable_address(const std::string& url) {
  if (url.find('\0') != std::string::npos) return false;
  std::string lower;
  for (char c : url.substr(0, 8)) lower.push_back(static_cast<char>(std::tolower(c)));
  for (const char* scheme : {"http://", "https://", "mailto:", "tel:"}) {
    const size_t n = std::strlen(scheme);
    // The size test comes before url[n] is read: "tel:" alone is refused for its length, and "tel:
    // 5" for the space after the scheme.
    if (lower.compare(0, n, scheme) == 0 && url.size() > n &&
        std::isspace(static_cast<unsigned char>(url[n])) == 0) {
      return true;
    }
  }
  return false;
}

// The scope entry that allows running `name` with exactly `args`.
const Json* execute_entry(const Invoke& call, const std::string& name,
                          const std::vector<std::string>& args) {
  // The arguments must be equal in number, order and text: an entry with ["-l"] allows neither []
  // nor ["-l", "-a"]. An entry without "args" allows only a call with no arguments. The pointer
  // returned leads into the grant's own JSON, so it is valid only as long as that grant.
  for (const Grant* g : call.grants) {
    if (!g->scope_allow.is_array()) continue;
    for (const auto& e : g->scope_allow) {
      if (!e.is_object() || e.value("name", Json()) != name || !e.value("cmd", Json()).is_string())
        continue;
      const Json allowed = e.value("args", Json::array());
      if (allowed.is_array() && allowed == Json(args)) return &e;
    }
  }
  return nullptr;
}

// The text with every byte that does not begin a valid UTF-8 sequence
// replaced by U+FFFD, since a program may write anything.
std::string lossy_utf8(const std::string& in) {
  std::string out;
  out.reserve(in.size());
  size_t i = 0;
  while (i < in.size()) {
    const auto c = static_cast<unsigned char>(in[i]);
    size_t n = 0;
    uint32_t cp = 0;
    if (c < 0x80) {
      n = 1;
      cp = c;
    } else if (c >= 0xC2 && c <= 0xDF) {
      n = 2;
      cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      n = 3;
      cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      n = 4;
      cp = c & 0x07;
    }
    // n is still 0 for a byte that cannot start a sequence, such as a stray continuation byte,
    // 0xC0, 0xC1 or anything above 0xF4. A sequence cut off by the end of the text fails here too.
    bool ok = n != 0 && i + n <= in.size();
    for (size_t k = 1; ok && k < n; ++k) {
      const auto cc = static_cast<unsigned char>(in[i + k]);
      ok = (cc & 0xC0) == 0x80;
      // Each continuation byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not valid.
    ok = ok && !(n == 3 && cp < 0x800) && !(n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) &&
         !(cp >= 0xD800 && cp <= 0xDFFF);
    if (ok) {
      out.append(in, i, n);
      i += n;
    } else {
      out += "\xEF\xBF\xBD";
      // Moves on by one byte, not n, so that a valid character right after the bad byte is kept.
      // "a" followed by E2 82 becomes "a" and two replacement characters.
      ++i;
    }
  }
  return out;
}

// Reads what is there; false once the stream has ended or failed.
bool drain(int fd, std::string& out) {
  std::array<char, 4096> buf{};
  const ssize_t n = ::read(fd, buf.data(), buf.size());
  if (n < 0) return errno == EINTR || errno == EAGAIN;
  if (n == 0) return false;
  // Past the limit the bytes are still read but dropped; if they stayed in the pipe, the program
  // would block on writing and never end.
  if (out.size() < kMaxOutput) {
    out.append(buf.data(), std::min(static_cast<size_t>(n), kMaxOutput - out.size()));
  }
  return true;
}

}  // namespace

Result<ProgramOutput> run_program(const std::vector<std::string>& argv) {
  if (argv.empty()) return err("No program to run");
  int out_pipe[2];
  int err_pipe[2];
  // O_CLOEXEC keeps these ends out of programs started meanwhile by other threads. The copies that
  // dup2 makes on 1 and 2 lose the flag, so the child keeps those.
  if (::pipe2(out_pipe, O_CLOEXEC) != 0) return err(std::strerror(errno));
  if (::pipe2(err_pipe, O_CLOEXEC) != 0) {
    // Saved first, because close may change errno.
    const int e = errno;
    ::close(out_pipe[0]);
    ::close(out_pipe[1]);
    return err(std::strerror(e));
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // A program that reads its input sees the end at once instead of waiting.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int rc = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  // The parent's write ends must be closed after the spawn: while they are open the pipes never
  // report their end, and the loop below would not finish.
  posix_spawn_file_actions_destroy(&actions);
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);
  if (rc != 0) {
    ::close(out_pipe[0]);
    ::close(err_pipe[0]);
    // posix_spawnp returns the error number instead of setting errno.
    return err(std::strerror(rc));
  }
  ProgramOutput out;
  std::array<pollfd, 2> fds{pollfd{out_pipe[0], POLLIN, 0}, pollfd{err_pipe[0], POLLIN, 0}};
  // Both pipes are watched together, since a program blocked on a full error pipe would never
  // finish its output. A finished stream gets fd -1, which poll skips.
  while (fds[0].fd >= 0 || fds[1].fd >= 0) {
    if (::poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (size_t i = 0; i < fds.size(); ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      // Without POLLIN only a hang-up or an error is left. When data and a hang-up come together,
      // the data is read first.
      if ((fds[i].revents & POLLIN) == 0 ||
          !drain(fds[i].fd, i == 0 ? out.stdout_text : out.stderr_text)) {
        ::close(fds[i].fd);
        fds[i].fd = -1;
      }
    }
  }
  for (auto& f : fds) {
    if (f.fd >= 0) ::close(f.fd);
  }
  int status = 0;
  // Waits only after the output has been read, as a program stuck on a full pipe could not exit.
  // This also reaps the child.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) out.code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) out.signal = WTERMSIG(status);
  return out;
}

bool ProcessComponent::handle(std::string_view op, Invoke& call) {
  const auto reply = call.reply;
  if (op == "open") {
    auto path = arg_text(call, "path");
    if (!path) return reply.reject(path.error()), true;
    if (!openable_address(*path))
      return reply.reject("Not allowed to open " + text_excerpt(*path)), true;
    if (auto r = call.app->platform().opener().open_url(*path); !r) {
      return reply.reject(r.error()), true;
    }
    return reply.resolve(nullptr), true;
  }
  if (op == "execute") {
    auto program = arg_text(call, "program");
    if (!program) return reply.reject(program.error()), true;
    std::vector<std::string> args;
    // Missing or null "args" means no arguments; anything else must be a list of texts.
    if (call.args.contains("args") && !call.args["args"].is_null()) {
      auto list = arg_text_list(call, "args");
      if (!list) return reply.reject(list.error()), true;
      args = std::move(*list);
    }
    const Json* entry = execute_entry(call, *program, args);
    if (entry == nullptr) {
      return reply.reject("Not allowed to run " + text_excerpt(*program) + " with these arguments"),
             true;
    }
    // The program comes from the scope entry's "cmd", which execute_entry has checked to be a
    // string; the page's name only selects the entry. Name "list" with cmd "ls" and args ["-l"]
    // runs ls -l.
    std::vector<std::string> argv{(*entry)["cmd"].get<std::string>()};
    argv.insert(argv.end(), args.begin(), args.end());
    Platform& platform = call.app->platform();
    // std::thread throws when no thread can be started, and the page then still gets an answer.
    try {
      std::thread([&platform, reply, argv = std::move(argv)] {
        auto r = run_program(argv);
        platform.post([reply, r = std::move(r)] {
          if (!r) return reply.reject(r.error());
          // Exactly one of the two is null: exit status 3 gives code 3 and signal null, an end by
          // signal 9 gives code null and signal 9.
          reply.resolve(Json{{"code", r->signal != 0 ? Json(nullptr) : Json(r->code)},
                             {"signal", r->signal != 0 ? Json(r->signal) : Json(nullptr)},
                             {"stdout", lossy_utf8(r->stdout_text)},
                             {"stderr", lossy_utf8(r->stderr_text)}});
        });
      }).detach();
    } catch (const std::exception& e) {
      reply.reject(e.what());
    }
    return true;
  }
  return false;
}

}  // namespace shell
