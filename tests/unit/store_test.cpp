#include "shell/components/store.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "app_fixture.hpp"
#include "shell/json_text.hpp"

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
  EXPECT_EQ(s.size(), 0u);
  ASSERT_TRUE(s.set("settings", Json{{"language", "de"}}).ok());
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
    EXPECT_EQ(s.size(), 0u);
    ASSERT_TRUE(s.recovered().has_value());
    EXPECT_NE(log.find("store.json"), std::string::npos) << log;

    fs::path aside;
    for (const auto& e : fs::directory_iterator(d.path())) {
      if (e.path().filename().string().starts_with("store.json.corrupt-")) aside = e.path();
    }
    ASSERT_FALSE(aside.empty());
    EXPECT_EQ(read_text(aside), bad);  // the old bytes are kept as they were
    EXPECT_NE(s.recovered()->find(aside.string()), std::string::npos);

    ASSERT_TRUE(s.set("settings", Json::object()).ok());
    ASSERT_TRUE(s.save().ok());
    EXPECT_EQ(read_text(aside), bad);
  }
}

fs::path set_aside_file(const fs::path& dir) {
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().filename().string().starts_with("store.json.corrupt-")) return e.path();
  }
  return {};
}

// What takes the store file's place but cannot be read as a store is moved
// aside (and never waited on, nor read without end); the store starts empty.
TEST(JsonStore, OnlyARegularFileOfBoundedDepthIsRead) {
  const std::string deep =
      "{\"settings\": " + std::string(50000, '[') + std::string(50000, ']') + "}";
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* reason;
  };
  const Case cases[] = {
      {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
       "not a regular file"},
      {"a link to an endless device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
       "not a regular file"},
      {"deeply nested JSON", [&](const fs::path& p) { std::ofstream(p) << deep; },
       "nested too deeply"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fake::TempDir d;
    const auto file = d.path() / "store.json";
    c.make(file);
    shell::JsonStore s(file);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(s.load().ok());
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(s.size(), 0u);
    ASSERT_TRUE(s.recovered().has_value());
    EXPECT_NE(s.recovered()->find(c.reason), std::string::npos) << *s.recovered();
    const fs::path aside = set_aside_file(d.path());
    ASSERT_FALSE(aside.empty());
    EXPECT_NE(s.recovered()->find(aside.string()), std::string::npos);
    ASSERT_TRUE(s.set("settings", Json::object()).ok());
    ASSERT_TRUE(s.save().ok());
    EXPECT_EQ(Json::parse(read_text(file)), (Json{{"settings", Json::object()}}));
  }
}

TEST(JsonStore, AFolderInTheFilesPlaceIsLeftAloneAndNotOverwritten) {
  fake::TempDir d;
  const auto file = d.path() / "store.json";
  fs::create_directories(file / "inside");
  shell::JsonStore s(file);
  testing::internal::CaptureStderr();
  ASSERT_TRUE(s.load().ok());
  testing::internal::GetCapturedStderr();
  ASSERT_TRUE(s.recovered().has_value());
  EXPECT_NE(s.recovered()->find("left untouched"), std::string::npos) << *s.recovered();
  EXPECT_FALSE(s.save().ok());
  EXPECT_TRUE(fs::is_directory(file / "inside"));
}

TEST(JsonStore, TemporaryFilesOfKilledSavesAreRemovedAtLoad) {
  fake::TempDir d;
  const auto file = d.path() / "store.json";
  std::ofstream(file) << R"({"settings": {}})";
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  const auto stale = d.path() / ("store.json.tmp-" + std::to_string(child));
  std::ofstream(stale) << R"({"settings": {"half": )";
  shell::JsonStore s(file);
  ASSERT_TRUE(s.load().ok());
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_EQ(s.get("settings"), Json::object());
}

// Names come from the page: those the file system cannot hold are refused
// at once (a NUL once sent the set-aside loop round for ever, a long name
// threw out of the component).
TEST(StoreComponent, NamesTheFileSystemCannotHoldAreRefused) {
  shell::Builder b;
  b.plugin(std::make_unique<shell::StoreComponent>());
  fake::AppFixture f(std::move(b));
  fs::create_directories(f.dir.path() / "roaming");
  const std::string cases[] = {std::string(300, 'a'),
                               std::string(300, 'a') + ".json",
                               "sub/" + std::string(4000, 'b'),
                               std::string("store.json\0x", 12),
                               std::string("\0", 1),
                               ".",
                               "sub/",
                               "sub/.",
                               "..",
                               "/etc/passwd",
                               ""};
  for (const std::string& name : cases) {
    for (const std::string op : {"load", "get_store"}) {
      const auto r = f.call("main", "plugin:store|" + op, {{"path", name}}).envelope;
      ASSERT_EQ(r["ok"], false) << name.size() << " " << r;
      EXPECT_TRUE(r["error"].get<std::string>().starts_with("invalid store path: ")) << r;
    }
  }
  // The data folder itself is never moved aside.
  EXPECT_TRUE(fs::is_directory(f.dir.path() / "roaming"));
  EXPECT_EQ(f.call("main", "plugin:store|load", {{"path", "sub/ok.json"}}).envelope["ok"], true);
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
    return f.call_answered("main", "plugin:store|" + op, args).envelope;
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

// The page hands a value over as its JSON text: it is checked, kept as it
// came and written into the file, which reads back with the same values;
// text the store could not read back is refused and the old value stays.
TEST(StoreComponent, ValuesHandedOverAsTextAreCheckedAndKept) {
  shell::Builder b;
  b.plugin(std::make_unique<shell::StoreComponent>());
  fake::AppFixture f(std::move(b));
  const Json rid =
      f.call("main", "plugin:store|load", {{"path", "store.json"}}).envelope["value"]["rid"];
  auto set = [&](const std::string& key, Json json) {
    return f.call("main", "plugin:store|set", {{"rid", rid}, {"key", key}, {"json", json}})
        .envelope;
  };
  const auto nested = [](int levels) {
    return std::string(levels, '[') + std::string(levels, ']');
  };
  const Json board = {{"items", Json::array({{{"id", "a"}, {"x", 1}}, "two", nullptr, 2.5})}};
  ASSERT_EQ(set("profile_data", board.dump()), fake::ok());
  ASSERT_EQ(set("deepest", nested(127)), fake::ok());
  f.call("main", "plugin:store|set", {{"rid", rid}, {"key", "settings"}, {"value", {{"a", 1}}}});

  const std::string prefix = "invalid args `json` for command `plugin:store|set`: ";
  const std::pair<Json, std::string> refused[] = {
      {"{\"items\": [", "not a JSON value"},
      {"1 2", "not a JSON value"},
      {"", "not a JSON value"},
      {nested(128), "nested deeper than 127 levels"},
      {5, "invalid type: integer `5`, expected a string"},
  };
  for (const auto& [json, why] : refused) {
    EXPECT_EQ(set("profile_data", json), fake::fail(prefix + why)) << json;
  }

  auto* component = f.app->component<shell::StoreComponent>();
  auto store = component->open("store.json");
  ASSERT_TRUE(store.ok());
  EXPECT_EQ((*store)->get("profile_data"), board);
  EXPECT_EQ(f.call("main", "plugin:store|entries", {{"rid", rid}}).envelope["value"][1],
            Json::array({"profile_data", board}));
  ASSERT_EQ(f.call_answered("main", "plugin:store|save", {{"rid", rid}}).envelope, fake::ok());

  shell::JsonStore again(f.dir.path() / "roaming" / "store.json");
  ASSERT_TRUE(again.load().ok());
  EXPECT_FALSE(again.recovered().has_value());
  EXPECT_EQ(again.keys(), (std::vector<std::string>{"deepest", "profile_data", "settings"}));
  EXPECT_EQ(again.get("profile_data"), board);
  EXPECT_EQ(again.get("settings"), (Json{{"a", 1}}));
  EXPECT_EQ(shell::json_text(*again.get("deepest")), nested(127));
}

// After a value is set as text with a tag, the page hands over only what
// changed in it, with offsets counted in UTF-16 code units as in its own
// strings. A change is taken only against the text it was made to, on whole
// characters, and its result is checked as a whole text is; a refused
// change leaves the value, and its tag, as they were.
TEST(StoreComponent, AChangeToATaggedTextIsAppliedOnlyToThatText) {
  shell::Builder b;
  b.plugin(std::make_unique<shell::StoreComponent>());
  fake::AppFixture f(std::move(b));
  const Json rid =
      f.call("main", "plugin:store|load", {{"path", "store.json"}}).envelope["value"]["rid"];
  auto set = [&](Json args) {
    if (!args.contains("rid")) args["rid"] = rid;
    if (!args.contains("key")) args["key"] = "board";
    return f.call("main", "plugin:store|set", args).envelope;
  };
  // A change and the text that goes in, as the page's arguments.
  const auto change = [](const std::string& base, size_t at, size_t remove,
                         const std::string& text) {
    return Json{{"change", {{"base", base}, {"at", at}, {"remove", remove}}}, {"text", text}};
  };
  const auto with = [](Json args, const Json& more) {
    args.update(more);
    return args;
  };
  auto* component = f.app->component<shell::StoreComponent>();
  auto store = *component->open("store.json");

  // In UTF-16 code units: {"a":"日本","b":"😀x","c":1} has 日 at 6, 本 at 7,
  // the emoji's two units at 15 and 16, x at 17 and 1 at 24.
  const std::string text = R"({"a":"日本","b":"😀x","c":1})";
  ASSERT_EQ(set({{"json", text}, {"tag", "t1"}}), fake::ok());
  struct Case {
    const char* what;
    Json change;
    Json value;
  };
  const Case applied[] = {
      {"after a four-byte character", change("t1", 24, 1, "2"),
       Json::parse(R"({"a":"日本","b":"😀x","c":2})")},
      {"a four-byte character replaced", change("t2", 15, 2, "é"),
       Json::parse(R"({"a":"日本","b":"éx","c":2})")},
      {"inserted at the start, removing nothing", change("t3", 1, 0, R"("z":0,)"),
       Json::parse(R"({"z":0,"a":"日本","b":"éx","c":2})")},
      {"removed up to the end", change("t4", 0, 31, "[1]"), Json::parse("[1]")},
  };
  int n = 1;
  for (const auto& c : applied) {
    const std::string tag = "t" + std::to_string(++n);
    ASSERT_EQ(set(with(c.change, {{"tag", tag}})), fake::ok()) << c.what;
    EXPECT_EQ(store->get("board"), c.value) << c.what;
  }
  ASSERT_EQ(f.call_answered("main", "plugin:store|save", {{"rid", rid}}).envelope, fake::ok());
  EXPECT_EQ(read_text(f.dir.path() / "roaming" / "store.json"), R"({"board":[1]})");

  ASSERT_EQ(set({{"json", text}, {"tag", "u"}}), fake::ok());
  const std::string prefix = "invalid args `change` for command `plugin:store|set`: ";
  const std::string stale = "the stored value is not the one the change was made to";
  const std::string split = "the change does not fall on whole characters of the stored value";
  constexpr size_t kMiB = size_t{1} << 20;
  const std::pair<Json, std::string> refused[] = {
      {change("t5", 24, 1, "3"), prefix + stale},
      {change("", 24, 1, "3"), prefix + stale},
      {with(change("u", 0, 0, ""), {{"key", "other"}}), prefix + stale},
      {change("u", 16, 1, ""), prefix + split},
      {change("u", 15, 1, ""), prefix + split},
      {change("u", 24, 3, ""), prefix + split},
      {change("u", 27, 0, ""), prefix + split},
      {change("u", 24, 1, ""), prefix + "not a JSON value"},
      {change("u", 1, 0, std::string(65 * kMiB, ' ')),
       prefix + "the file would grow to 65.1 MiB, more than the 64 MiB a store file can hold; "
                "the value was not kept"},
      {{{"change", {{"base", "u"}, {"at", -1}, {"remove", 0}}}, {"text", ""}},
       prefix + "expected base as a string, at and remove as counts"},
      {{{"change", {{"at", 1}, {"remove", 0}}}, {"text", ""}},
       prefix + "expected base as a string, at and remove as counts"},
      {{{"change", {{"base", "u"}, {"at", 1}, {"remove", 0}}}},
       prefix + "expected the text that goes in as text"},
      {{{"change", "[1]"}}, prefix + "invalid type: string \"[1]\", expected a map"},
      {with(change("u", 24, 1, "3"), {{"tag", std::string(129, 't')}}),
       "invalid args `tag` for command `plugin:store|set`: longer than 128 bytes"},
      {with(change("u", 24, 1, "3"), {{"rid", 999}}), "resource id 999 is invalid"},
  };
  for (const auto& [args, error] : refused) {
    EXPECT_EQ(set(args), fake::fail(error)) << args.dump().substr(0, 200);
    EXPECT_EQ(store->get("board"), Json::parse(text));
  }
  // From a page the program did not serve, a change is refused as every
  // store call is.
  EXPECT_EQ(f.call("main", "plugin:store|set",
                   with(change("u", 24, 1, "3"), {{"rid", rid}, {"key", "board"}}), false)
                .envelope,
            fake::fail("Command plugin:store|set not allowed by ACL"));
  EXPECT_EQ(store->get("board"), Json::parse(text));
  // Still the text tagged "u".
  ASSERT_EQ(set(with(change("u", 24, 1, "3"), {{"tag", "v"}})), fake::ok());
  EXPECT_EQ((*store->get("board"))["c"], 3);

  // Whatever else sets the key, removes it or reads the file again forgets
  // the tag: a change made to the old text would be made to another one.
  const std::pair<const char*, std::function<void()>> forgetting[] = {
      {"set whole without a tag",
       [&] {
         set({{"json", text}});
       }},
      {"set by value",
       [&] {
         set({{"value", Json::parse(text)}});
       }},
      {"set by the host", [&] { ASSERT_TRUE(store->set("board", Json::parse(text)).ok()); }},
      {"removed",
       [&] {
         f.call("main", "plugin:store|delete", {{"rid", rid}, {"key", "board"}});
       }},
      {"read again",
       [&] {
         f.call("main", "plugin:store|reload", {{"rid", rid}});
       }},
  };
  for (const auto& [what, forget] : forgetting) {
    ASSERT_EQ(set({{"json", text}, {"tag", "w"}}), fake::ok()) << what;
    forget();
    EXPECT_EQ(set(with(change("w", 24, 1, "4"), {{"tag", "x"}})), fake::fail(prefix + stale))
        << what;
  }
}

// Nothing is kept that the store would not read back: a value that would
// make the file larger than the read limit is refused when it is set (a
// 70 MB value was once written, and the whole file set aside at the next
// start). A replaced value counts once, so a value may grow to the limit.
TEST(StoreComponent, AValueThatWouldMakeTheFileUnreadableIsRefused) {
  shell::Builder b;
  b.plugin(std::make_unique<shell::StoreComponent>());
  fake::AppFixture f(std::move(b));
  const Json rid =
      f.call("main", "plugin:store|load", {{"path", "store.json"}}).envelope["value"]["rid"];
  // A JSON text of exactly `bytes` bytes.
  const auto text_of = [](size_t bytes) { return "\"" + std::string(bytes - 2, 'x') + "\""; };
  constexpr size_t kMiB = size_t{1} << 20;
  auto set = [&](const std::string& key, Json args) {
    args["rid"] = rid;
    args["key"] = key;
    return f.call("main", "plugin:store|set", args).envelope;
  };
  ASSERT_EQ(set("settings", {{"json", R"({"language":"de"})"}}), fake::ok());
  ASSERT_EQ(set("profile_data", {{"json", text_of(40 * kMiB)}}), fake::ok());
  const auto refused = [](const std::string& size) {
    return fake::fail("the file would grow to " + size +
                      " MiB, more than the 64 MiB a store file can hold; the value was not kept");
  };
  EXPECT_EQ(set("profile_data.copy", {{"json", text_of(30 * kMiB)}}), refused("70.1"));
  EXPECT_EQ(set("profile_data.copy", {{"value", std::string(30 * kMiB, 'x')}}), refused("70.1"));
  // The whole file, braces and keys included, is what counts.
  const size_t others = std::string(R"({"settings":{"language":"de"},"profile_data":})").size();
  EXPECT_EQ(set("profile_data", {{"json", text_of(64 * kMiB - others + 1)}}), refused("64.1"));
  ASSERT_EQ(set("profile_data", {{"json", text_of(64 * kMiB - others)}}), fake::ok());
  EXPECT_EQ(f.call("main", "plugin:store|has", {{"rid", rid}, {"key", "profile_data.copy"}})
                .envelope["value"],
            false);

  ASSERT_EQ(f.call_answered("main", "plugin:store|save", {{"rid", rid}}).envelope, fake::ok());
  const fs::path file = f.dir.path() / "roaming" / "store.json";
  EXPECT_EQ(fs::file_size(file), 64 * kMiB);
  shell::JsonStore again(file);
  ASSERT_TRUE(again.load().ok());
  EXPECT_FALSE(again.recovered().has_value());
  EXPECT_EQ(again.keys(), (std::vector<std::string>{"profile_data", "settings"}));
  // A store read back at the limit still takes a change that keeps it there.
  EXPECT_TRUE(again.set("settings", Json{{"language", "fr"}}).ok());
  EXPECT_FALSE(again.set("settings", Json{{"language", "fr"}, {"more", 1}}).ok());
}

// Store paths resolve beneath the data folder without following a link in
// any part: a folder swapped for a link to somewhere else once let a load
// read, and a save write, outside the data folder.
TEST(StoreComponent, NoLinkBeneathTheDataFolderIsFollowed) {
  struct Case {
    const char* path;
    const char* link;    // made a link to the outside folder, or file
    const char* detail;  // what the refusal names
  };
  const Case cases[] = {
      {"outdir/x.json", "outdir", "outdir is a link, which is not followed"},
      {"a/b/x.json", "a/b", "b is a link, which is not followed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    shell::Builder b;
    b.plugin(std::make_unique<shell::StoreComponent>());
    fake::AppFixture f(std::move(b));
    const fs::path data = f.dir.path() / "roaming";
    const fs::path outside = f.dir.path() / "outside";
    fs::create_directories(outside);
    std::ofstream(outside / "x.json") << R"({"secret": 1})";
    const fs::path link = data / c.link;
    fs::create_directories(link);

    // Loaded while the folder is a real one, then swapped for a link.
    const auto load = [&] {
      return f.call("main", "plugin:store|load", {{"path", c.path}}).envelope;
    };
    const Json rid = load()["value"]["rid"];
    ASSERT_TRUE(rid.is_number()) << load();
    ASSERT_EQ(
        f.call("main", "plugin:store|set", {{"rid", rid}, {"key", "k"}, {"json", "2"}}).envelope,
        fake::ok());
    fs::remove_all(link);
    fs::create_directory_symlink(outside, link);

    const Json saved = f.call_answered("main", "plugin:store|save", {{"rid", rid}}).envelope;
    EXPECT_EQ(saved["ok"], false);
    EXPECT_NE(saved["error"].get<std::string>().find(c.detail), std::string::npos) << saved;
    const Json reloaded = f.call("main", "plugin:store|reload", {{"rid", rid}}).envelope;
    EXPECT_NE(reloaded["error"].get<std::string>().find(c.detail), std::string::npos) << reloaded;
    EXPECT_EQ(files_in(outside), std::vector<fs::path>{"x.json"});
    EXPECT_EQ(read_text(outside / "x.json"), R"({"secret": 1})");

    // A fresh load through the link is refused in the same words.
    auto* stores = f.app->component<shell::StoreComponent>();
    auto other = stores->open(std::string(c.path) + ".other");
    ASSERT_FALSE(other.ok());
    EXPECT_NE(other.error().find(c.detail), std::string::npos) << other.error();
  }

  // A link in the file's own place is set aside, not read nor written
  // through; the file it names stays as it is.
  fake::TempDir d;
  const fs::path outside = d.path() / "outside.json";
  std::ofstream(outside) << R"({"secret": 1})";
  fs::create_directories(d.path() / "data");
  fs::create_symlink(outside, d.path() / "data" / "store.json");
  shell::JsonStore s(d.path() / "data", "store.json");
  testing::internal::CaptureStderr();
  ASSERT_TRUE(s.load().ok());
  testing::internal::GetCapturedStderr();
  EXPECT_FALSE(s.has("secret"));
  ASSERT_TRUE(s.recovered().has_value());
  EXPECT_NE(s.recovered()->find("a link, which is not followed"), std::string::npos);
  ASSERT_TRUE(s.set("k", 1).ok());
  ASSERT_TRUE(s.save().ok());
  EXPECT_EQ(read_text(outside), R"({"secret": 1})");
  EXPECT_EQ(Json::parse(read_text(d.path() / "data" / "store.json")), (Json{{"k", 1}}));
}

// The page's strings may hold lone surrogates, which JSON.stringify writes
// as escapes no parser takes. A file holding them (an older version wrote
// them, or a restore did) is read, with U+FFFD in their place, and a value
// holding them is kept the same way: the board saves again.
TEST(StoreComponent, LoneSurrogatesAreReadAndKeptAsReplacementCharacters) {
  shell::Builder b;
  b.plugin(std::make_unique<shell::StoreComponent>());
  fake::AppFixture f(std::move(b));
  fs::create_directories(f.dir.path() / "roaming");
  std::ofstream(f.dir.path() / "roaming" / "store.json")
      << R"({"profile_data": {"title": "a\ud800", "k\udc00": "\ud83d\ude00"}})";
  const Json rid = f.call("main", "plugin:store|load", {{"path", "store.json"}}).envelope["value"];
  EXPECT_EQ(rid["recovered"], nullptr);
  auto call = [&](const std::string& op, Json args) {
    args["rid"] = rid["rid"];
    return f.call_answered("main", "plugin:store|" + op, std::move(args)).envelope;
  };
  EXPECT_EQ(call("get", {{"key", "profile_data"}})["value"][0],
            (Json{{"title", "a\uFFFD"}, {"k\uFFFD", "\U0001F600"}}));

  const std::string text = R"({"title":"\udbffb","n":1})";
  ASSERT_EQ(call("set", {{"key", "profile_data"}, {"json", text}, {"tag", "t1"}}), fake::ok());
  // A change counted against the page's text still falls where it should.
  ASSERT_EQ(call("set", {{"key", "profile_data"},
                         {"change", {{"base", "t1"}, {"at", 23}, {"remove", 1}}},
                         {"text", "2"},
                         {"tag", "t2"}}),
            fake::ok());
  ASSERT_EQ(call("save", Json::object()), fake::ok());
  shell::JsonStore again(f.dir.path() / "roaming" / "store.json");
  ASSERT_TRUE(again.load().ok());
  EXPECT_EQ(again.get("profile_data"), (Json{{"title", "\uFFFDb"}, {"n", 2}}));
}

}  // namespace
