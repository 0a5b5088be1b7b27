#include "shell/components/single_instance.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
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

}  // namespace
