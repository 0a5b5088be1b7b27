#include "shell/components/single_instance.hpp"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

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
  fake::AppFixture f(std::move(b));
  const auto dir = shell::SingleInstanceComponent::runtime_dir(f.app->config().identifier);
  ASSERT_TRUE(dir.ok());

  shell::SecondLaunch launch{{"lmx"}, "/home/u"};
  for (int i = 0; i < 100000; ++i) launch.args.push_back("arg-" + std::to_string(i));
  launch.args.emplace_back("\x01\"quoted\"\n\\");
  const auto handed = shell::hand_over_second_launch(
      *dir / shell::SingleInstanceComponent::kSocketName, launch, shell::HandOverOptions{});
  ASSERT_TRUE(handed.ok()) << handed.error();
  f.platform->drain();
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(got->args, launch.args);
  EXPECT_EQ(got->cwd, launch.cwd);
}

// A launch that is not taken says why: nothing listens, the running copy
// does not answer, or the arguments are more than any copy reads.
TEST(SecondLaunchHandOver, ALaunchNotTakenSaysWhy) {
  fake::TempDir d;
  const fs::path silent = d.path() / "silent.sock";
  const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(listener, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, silent.c_str(), sizeof addr.sun_path - 1);
  ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(::listen(listener, 8), 0);  // connections wait; none is answered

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

}  // namespace
