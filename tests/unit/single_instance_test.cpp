#include "shell/components/single_instance.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>
#include <utility>

#include "app_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using shell::Json;

TEST(SecondLaunchMessage, RoundTripsAndTextThatIsNotUtf8GoesOverLossily) {
  const shell::SecondLaunch launch{{"lmx", "--minimized", "caf\xe9"}, "/home/u/d\xff"};
  const std::string line = shell::encode_second_launch(launch);  // once threw
  const auto back = shell::decode_second_launch(line);
  ASSERT_TRUE(back.has_value()) << line;
  EXPECT_EQ(back->args, (std::vector<std::string>{"lmx", "--minimized", "caf\uFFFD"}));
  EXPECT_EQ(back->cwd, "/home/u/d\uFFFD");
}

TEST(SecondLaunchMessage, AnythingButArgumentTextsAndAFolderTextIsRefused) {
  const std::string refused[] = {
      "",
      "null",
      R"({"args": ["a"]})",
      R"({"cwd": "/"})",
      R"({"args": "a", "cwd": "/"})",
      R"({"args": [1], "cwd": "/"})",
      R"({"args": [], "cwd": 5})",
      R"({"args": [], "cwd": [[[["/"]]]]})",
      R"({"args": [[]], "cwd": "/"})",
      R"({"args": [], "cwd": "/", "x": )" + std::string(100000, '[') + "}",
      "{\"args\": [\"\xff\"], \"cwd\": \"/\"}",
  };
  for (const auto& line : refused) {
    EXPECT_FALSE(shell::decode_second_launch(line).has_value()) << line.substr(0, 40);
  }
  const auto ok = shell::decode_second_launch(R"({"args": [], "cwd": "/", "extra": {"a": 1}})");
  ASSERT_TRUE(ok.has_value());
  EXPECT_EQ(ok->cwd, "/");
}

// Sets an environment variable for one test; restores it after.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(RuntimeFolder, ARuntimeFolderTooLongForASocketFallsBackToAShortOne) {
  fake::TempDir d;
  const fs::path long_dir = d.path() / std::string(120, 'r');
  fs::create_directories(long_dir);
  const ScopedEnv runtime("XDG_RUNTIME_DIR", long_dir.string());
  const ScopedEnv tmp("TMPDIR", d.path().string());
  testing::internal::CaptureStderr();
  const auto dir = shell::SingleInstanceComponent::runtime_dir("app.test.si");
  testing::internal::GetCapturedStderr();
  ASSERT_TRUE(dir.ok()) << dir.error();
  EXPECT_EQ(*dir, d.path() / ("app.test.si-" + std::to_string(::getuid())));
  EXPECT_LT((*dir / "instance.sock").string().size(), 108u);
}

// Without a runtime folder the fallback lies in the shared temporary
// folder, where another user may have taken the name first.
TEST(RuntimeFolder, AFallbackNameTakenByOthersIsPassedOverTheSameWayEveryTime) {
  fake::TempDir d;
  const ScopedEnv runtime("XDG_RUNTIME_DIR", std::nullopt);
  const ScopedEnv tmp("TMPDIR", d.path().string());
  const std::string name = "app.test.si-" + std::to_string(::getuid());
  std::ofstream(d.path() / name) << "squatter";  // not a folder of this user
  fs::create_directories(d.path() / (name + "-1"));
  fs::permissions(d.path() / (name + "-1"), fs::perms::all);
  const auto first = shell::SingleInstanceComponent::runtime_dir("app.test.si");
  ASSERT_TRUE(first.ok()) << first.error();
  // A folder of this user that others could enter is made private again.
  EXPECT_EQ(*first, d.path() / (name + "-1"));
  EXPECT_EQ(fs::status(*first).permissions() & fs::perms::all, fs::perms::owner_all);
  const auto again = shell::SingleInstanceComponent::runtime_dir("app.test.si");
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(*again, *first);
}

// A launch's arguments reach the running copy whole, however many the
// kernel let it have: 100,000 once went beyond what the copy read, and the
// launch ended as if they had been taken.
TEST(SecondLaunchHandOver, ManyArgumentsReachTheRunningCopyWhole) {
  fake::TempDir runtime;
  const ScopedEnv env("XDG_RUNTIME_DIR", runtime.path().string());
  std::optional<shell::SecondLaunch> got;
  shell::Builder b;
  b.plugin(std::make_unique<shell::SingleInstanceComponent>(
      [&got](shell::App& /*app*/, std::vector<std::string> args, std::string cwd) {
        got = shell::SecondLaunch{std::move(args), std::move(cwd)};
      }));
  shell::SecondLaunch launch{{"lmx"}, "/home/u"};
  for (int i = 0; i < 100000; ++i) launch.args.push_back("arg-" + std::to_string(i));
  launch.args.emplace_back("\x01\"quoted\"\n\\");
  // Handed over while the copy runs; its main loop takes it.
  const fake::AppFixture f(std::move(b), {"lmx"}, [&launch](fake::AppFixture& running) {
    const auto dir = shell::SingleInstanceComponent::runtime_dir(running.app->config().identifier);
    ASSERT_TRUE(dir.ok());
    const auto handed = shell::hand_over_second_launch(
        *dir / shell::SingleInstanceComponent::kSocketName, launch, shell::HandOverOptions{});
    ASSERT_TRUE(handed.ok()) << handed.error();
  });
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(got->args, launch.args);
  EXPECT_EQ(got->cwd, launch.cwd);
}

// A Unix socket listening at `path`; connections wait until accepted.
int listen_at(const fs::path& path) {
  const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  if (listener < 0 ||
      ::bind(listener, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(listener, 8) != 0) {
    ADD_FAILURE() << "cannot listen at " << path << ": " << std::strerror(errno);
  }
  return listener;
}

// A launch that is not taken says why: nothing listens, the running copy
// does not answer, or the arguments are more than any copy reads.
TEST(SecondLaunchHandOver, ALaunchNotTakenSaysWhy) {
  fake::TempDir d;
  const fs::path silent = d.path() / "silent.sock";
  const int listener = listen_at(silent);  // connections wait; none is answered

  const shell::SecondLaunch small{{"lmx", "--minimized"}, "/"};
  const shell::SecondLaunch huge{{"lmx", std::string(shell::kMaxHandOverBytes, 'x')}, "/"};
  struct Case {
    fs::path socket;
    const shell::SecondLaunch* launch;
    std::string why;
  };
  const Case cases[] = {
      {d.path() / "none.sock", &small, "the running copy could not be reached at "},
      {silent, &small, "the running copy did not acknowledge the hand-over: it did not answer"},
      {silent, &huge, "the arguments are too long to hand over"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const auto r = shell::hand_over_second_launch(c.socket, *c.launch, {2, 1});
    ASSERT_FALSE(r.ok());
    EXPECT_TRUE(r.error().starts_with(c.why)) << r.error();
  }
  ::close(listener);
}

// A launch while the running copy ends runs in its place once that copy
// lets go of its lock, whether the copy no longer listens or closes the
// connection unanswered; a copy that keeps its lock and never answers
// still fails the launch.
TEST(SecondLaunchHandOver, ALaunchRunsInThePlaceOfACopyThatEnded) {
  fake::TempDir d;
  const fs::path lock = d.path() / "instance.lock";
  const fs::path socket = d.path() / "instance.sock";
  const shell::SecondLaunch launch{{"lmx"}, "/"};
  enum class Copy { Gone, ClosesUnanswered, KeepsItsLock };
  for (const Copy copy : {Copy::Gone, Copy::ClosesUnanswered, Copy::KeepsItsLock}) {
    SCOPED_TRACE(static_cast<int>(copy));
    fs::remove(socket);
    // Two opens of one file: their locks exclude each other.
    int held = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    const int ours = ::open(lock.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    ASSERT_NE(::flock(ours, LOCK_EX | LOCK_NB), 0);
    std::thread ending;
    if (copy == Copy::Gone) {
      ::close(std::exchange(held, -1));
    } else if (copy == Copy::ClosesUnanswered) {
      const int listener = listen_at(socket);
      // Its lock goes before the connection does.
      ending = std::thread([listener, fd = std::exchange(held, -1)] {
        const int conn = ::accept(listener, nullptr, nullptr);
        ::close(fd);
        ::close(listener);
        ::close(conn);
      });
    }
    const auto r = shell::hand_over_or_take_lock(ours, socket, launch, {3, 1});
    if (ending.joinable()) ending.join();
    if (copy == Copy::KeepsItsLock) {
      ASSERT_FALSE(r.ok());
      EXPECT_TRUE(r.error().starts_with("the running copy could not be reached at ")) << r.error();
    } else {
      ASSERT_TRUE(r.ok()) << r.error();
      EXPECT_FALSE(*r);  // not handed over: this launch holds the lock
      const int other = ::open(lock.c_str(), O_RDWR | O_CLOEXEC);
      EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);
      ::close(other);
    }
    if (held >= 0) ::close(held);
    ::close(ours);
  }
}

// A copy that is ending takes no more launches: its main loop would not
// run them, and the launch would end as if it had been taken.
TEST(SecondLaunchHandOver, AnEndingCopyTakesNoLaunch) {
  fake::TempDir runtime;
  const ScopedEnv env("XDG_RUNTIME_DIR", runtime.path().string());
  int taken = 0;
  shell::Builder b;
  b.plugin(std::make_unique<shell::SingleInstanceComponent>(
      [&taken](shell::App& /*app*/, const std::vector<std::string>& /*args*/,
               const std::string& /*cwd*/) { ++taken; }));
  const shell::SecondLaunch launch{{"lmx"}, "/"};
  fs::path socket;
  // Taken while the copy runs; its main loop ends with the fixture's run.
  const fake::AppFixture f(std::move(b), {"lmx"}, [&](fake::AppFixture& running) {
    const auto dir = shell::SingleInstanceComponent::runtime_dir(running.app->config().identifier);
    ASSERT_TRUE(dir.ok());
    socket = *dir / shell::SingleInstanceComponent::kSocketName;
    ASSERT_TRUE(shell::hand_over_second_launch(socket, launch, {1, 5}).ok());
  });
  EXPECT_EQ(taken, 1);

  const auto r = shell::hand_over_second_launch(socket, launch, {1, 5});
  EXPECT_FALSE(r.ok());
  f.platform->drain();
  EXPECT_EQ(taken, 1);
}

}  // namespace
