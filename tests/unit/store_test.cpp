#include "shell/components/store.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using shell::Json;

std::string read_text(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::vector<fs::path> files_in(const fs::path& dir) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename());
  std::sort(out.begin(), out.end());
  return out;
}

TEST(JsonStore, SavesAtomicallyAndLeavesNoTemporaryFile) {
  fake::TempDir d;
  shell::JsonStore s(d.path() / "sub" / "store.json");
  ASSERT_TRUE(s.load().ok());
  EXPECT_TRUE(s.data().empty());
  s.set("settings", Json{{"language", "de"}});
  ASSERT_TRUE(s.save().ok());
  EXPECT_EQ(Json::parse(read_text(d.path() / "sub" / "store.json")),
            (Json{{"settings", {{"language", "de"}}}}));
  EXPECT_EQ(files_in(d.path() / "sub"), std::vector<fs::path>{"store.json"});
  struct stat st {};
  ASSERT_EQ(::stat((d.path() / "sub" / "store.json").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  shell::JsonStore again(d.path() / "sub" / "store.json");
  ASSERT_TRUE(again.load().ok());
  EXPECT_EQ(again.get("settings"), (Json{{"language", "de"}}));
  EXPECT_FALSE(again.recovered().has_value());
}

TEST(JsonStore, AnUnreadableFileIsMovedAsideNeverOverwritten) {
  for (const std::string bad : {"{\"settings\": {", "[1, 2]", "\"text\"", "\xff\xfe"}) {
    SCOPED_TRACE(bad);
    fake::TempDir d;
    const auto file = d.path() / "store.json";
    { std::ofstream(file, std::ios::binary) << bad; }
    shell::JsonStore s(file);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(s.load().ok());
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(s.data().empty());
    ASSERT_TRUE(s.recovered().has_value());
    EXPECT_NE(log.find("store.json"), std::string::npos) << log;

    fs::path aside;
    for (const auto& e : fs::directory_iterator(d.path())) {
      if (e.path().filename().string().starts_with("store.json.corrupt-")) aside = e.path();
    }
    ASSERT_FALSE(aside.empty());
    EXPECT_EQ(read_text(aside), bad);  // the old bytes are kept as they were
    EXPECT_NE(s.recovered()->find(aside.string()), std::string::npos);

    s.set("settings", Json::object());
    ASSERT_TRUE(s.save().ok());
    EXPECT_EQ(read_text(aside), bad);
  }
}

TEST(StoreComponent, PageOperationsOverTheBridge) {
  shell::Builder b;
  b.plugin(std::make_unique<shell::StoreComponent>());
  fake::AppFixture f(std::move(b));
  const auto load = f.call("main", "plugin:store|load", {{"path", "store.json"}}).envelope;
  ASSERT_EQ(load["ok"], true) << load;
  const Json rid = load["value"]["rid"];
  EXPECT_EQ(load["value"]["recovered"], nullptr);
  auto call = [&](const std::string& op, Json args = Json::object()) {
    args["rid"] = rid;
    return f.call("main", "plugin:store|" + op, args).envelope;
  };
  EXPECT_EQ(call("get", {{"key", "settings"}})["value"], Json::array({nullptr, false}));
  EXPECT_EQ(call("set", {{"key", "settings"}, {"value", {{"a", 1}}}})["ok"], true);
  EXPECT_EQ(call("set", {{"key", "profile_data"}, {"value", nullptr}})["ok"], true);
  EXPECT_EQ(call("get", {{"key", "settings"}})["value"], Json::array({{{"a", 1}}, true}));
  EXPECT_EQ(call("has", {{"key", "profile_data"}})["value"], true);
  EXPECT_EQ(call("keys")["value"], Json::array({"profile_data", "settings"}));
  EXPECT_EQ(call("length")["value"], 2);
  EXPECT_EQ(call("delete", {{"key", "profile_data"}})["value"], true);
  EXPECT_EQ(call("entries")["value"], Json::array({Json::array({"settings", {{"a", 1}}})}));
  EXPECT_EQ(call("save")["ok"], true);
  EXPECT_EQ(Json::parse(read_text(f.dir.path() / "roaming" / "store.json")),
            (Json{{"settings", {{"a", 1}}}}));

  // The host sees the page's object: one store per file.
  auto* component = f.app->component<shell::StoreComponent>();
  auto host = component->open("store.json");
  ASSERT_TRUE(host.ok());
  EXPECT_EQ((*host)->get("settings"), (Json{{"a", 1}}));

  EXPECT_EQ(call("get", {{"key", 3}})["error"],
            "invalid args `key` for command `plugin:store|get`: invalid type: integer `3`, "
            "expected a string");
  EXPECT_EQ(f.call("main", "plugin:store|get", {{"rid", 999}, {"key", "x"}}).envelope["ok"], false);
  for (const std::string bad : {"/etc/passwd", "../outside.json", "a/../../b.json", ""}) {
    EXPECT_EQ(f.call("main", "plugin:store|load", {{"path", bad}}).envelope["ok"], false) << bad;
  }
}

}  // namespace
