/*
 * Checks the shell helpers that clean up text, bound JSON and handle files, largely with tables of
 * inputs and exact outputs. Bad UTF-8 and lone surrogate escapes have to become U+FFFD, and JSON
 * nested beyond a limit is refused rather than parsed. The last two tests use real files in a
 * temporary folder, among them a pipe, a link to a device and a file named after a process that
 * has just ended.
 */
#include "shell/json_text.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <tuple>

#include "app_fixture.hpp"
#include "shell/files.hpp"

namespace {

namespace fs = std::filesystem;
using shell::Json;

std::string nested(size_t depth, const std::string& inner = "1") {
  return std::string(depth, '[') + inner + std::string(depth, ']');
}

TEST(LossyUtf8, KeepsValidTextAndReplacesEveryBadSequence) {
  // In these cases each bad byte gets a U+FFFD of its own, so the three bytes of a surrogate give
  // three. The text with a zero byte is built with its length, as a plain literal would end at the
  // zero.
  const std::pair<std::string, std::string> cases[] = {
      {"plain", "plain"},
      {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
      {"a\xffz", "a\uFFFDz"},
      {"\xc3", "\uFFFD"},                                // cut short at the end
      {"\xc0\xaf", "\uFFFD\uFFFD"},                      // overlong
      {"\xed\xa0\x80", "\uFFFD\uFFFD\uFFFD"},            // a surrogate
      {"\xf4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},  // beyond U+10FFFF
      {std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(shell::lossy_utf8(in), out) << in;
}

TEST(TextExcerpt, CutsLongTextsAtACharacterBoundary) {
  // The limit counts bytes of the input, before replacement and without the ellipsis: with 4, the
  // a, the bad byte and two z are kept, although U+FFFD alone takes three bytes.
  const std::string e = "\xc3\xa9";  // two bytes
  const struct {
    std::string in;
    size_t max;
    std::string out;
  } cases[] = {
      {"short", 8, "short"},
      {"exactly8", 8, "exactly8"},
      {"nine byte", 8, "nine byt\u2026"},
      {"abc" + e + e, 4, "abc\u2026"},  // never half a character
      {"abc" + e + e, 5, "abc" + e + "\u2026"},
      {"a\xff" + std::string(20, 'z'), 4, "a\uFFFDzz\u2026"},
  };
  for (const auto& c : cases) EXPECT_EQ(shell::text_excerpt(c.in, c.max), c.out) << c.in;

  EXPECT_EQ(shell::bounded_message("fits", 8), "fits");
  // A shortened message keeps its end too: six characters from the front and two from the back
  // make up the limit of 8.
  EXPECT_EQ(shell::bounded_message("0123456789abcdefghij", 8), "012345\u2026ij");
}

TEST(JsonText, WritesTextThatIsNotUtf8InsteadOfThrowing) {
  const Json v{{"name", "t\xffol"}, {"ok", "fine"}};
  EXPECT_THROW((void)v.dump(), Json::type_error);
  EXPECT_EQ(shell::json_text(v), "{\"name\":\"t\uFFFDol\",\"ok\":\"fine\"}");
  EXPECT_EQ(Json::parse(shell::json_text(v, 2))["name"], "t\uFFFDol");
}

// Escapes of lone surrogates become \ufffd, of the same length; pairs,
// escaped backslashes and other escapes stay; the text then parses.
TEST(JsonText, LoneSurrogateEscapesAreRewrittenAsReplacementCharacters) {
  // The number counts the rewritten escapes. In a run of two high halves and a low one, the first
  // is lone and the second still finds its partner. An unterminated string is repaired all the
  // same.
  const std::tuple<std::string, std::string, size_t> cases[] = {
      {R"("\ud800")", R"("\ufffd")", 1},
      {R"("\uDC00x\uDBFF")", R"("\ufffdx\ufffd")", 2},
      {R"("\ud83d\ude00")", R"("\ud83d\ude00")", 0},
      {R"("\ude00\ud83d")", R"("\ufffd\ufffd")", 2},
      {R"("\ud83d\ud83d\ude00")", R"("\ufffd\ud83d\ude00")", 1},
      {R"("\\ud800")", R"("\\ud800")", 0},
      {R"("\\\ud800\n\u0041")", R"("\\\ufffd\n\u0041")", 1},
      {R"("\ud800\u0041")", R"("\ufffd\u0041")", 1},
      {R"("\ud8")", R"("\ud8")", 0},
      {"\"x\\ud800", "\"x\\ufffd", 1},
  };
  for (const auto& [text, expected, count] : cases) {
    std::string repaired = text;
    EXPECT_EQ(shell::replace_lone_surrogate_escapes(repaired), count) << text;
    EXPECT_EQ(repaired, expected) << text;
    EXPECT_EQ(shell::escapes_surrogate(text),
              text.find("\\ud") != std::string::npos || text.find("\\uD") != std::string::npos)
        << text;
  }
  std::string lone = R"({"a\udc00": ["\ud800", "\ud83d\ude00"]})";
  shell::replace_lone_surrogate_escapes(lone);
  EXPECT_EQ(shell::parse_json_bounded(lone, 128), (Json{{"a\uFFFD", {"\uFFFD", "\U0001F600"}}}));
}

TEST(JsonText, DepthIsCountedWithoutRecursionAndDeepTextIsRefused) {
  EXPECT_EQ(shell::json_text_depth("1"), 0u);
  // Object, array and inner object make 3; brackets inside strings do not count, and the escaped
  // quote does not end its string.
  EXPECT_EQ(shell::json_text_depth(R"({"a": [1, {"b": "[[[["}], "c": "\"{"})"), 3u);
  EXPECT_EQ(shell::json_text_depth(nested(100000)), 100000u);

  EXPECT_FALSE(shell::nested_deeper_than(Json(3), 0));
  EXPECT_FALSE(shell::nested_deeper_than(Json::parse(nested(5)), 5));
  EXPECT_TRUE(shell::nested_deeper_than(Json::parse(nested(6)), 5));

  // The flag tells text that is too deep from text that is malformed. It is still true from the
  // deep text when "{" is parsed, so the call has to clear it as well.
  bool deep = false;
  EXPECT_EQ(shell::parse_json_bounded(nested(5), 5, &deep), Json::parse(nested(5)));
  EXPECT_FALSE(deep);
  EXPECT_TRUE(shell::parse_json_bounded(nested(100000), 128, &deep).is_discarded());
  EXPECT_TRUE(deep);
  EXPECT_TRUE(shell::parse_json_bounded("{", 128, &deep).is_discarded());
  EXPECT_FALSE(deep);
}

TEST(ReadRegularFile, ReadsOnlyRegularFilesUpToTheLimitWithoutWaiting) {
  fake::TempDir d;
  const fs::path file = d.path() / "file";
  std::ofstream(file) << "0123456789";
  // An ordinary open of a pipe for reading would block here, since nothing ever writes to it.
  const fs::path fifo = d.path() / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_symlink(file, d.path() / "link");
  fs::create_symlink("/dev/zero", d.path() / "endless");

  EXPECT_EQ(shell::read_regular_file(file, 10).value(), "0123456789");
  EXPECT_EQ(shell::read_regular_file(d.path() / "link", 10).value(), "0123456789");
  // A missing file is a result without a value, not an error; the limit itself is still allowed,
  // so 10 bytes pass with 10 and fail with 9.
  EXPECT_EQ(shell::read_regular_file(d.path() / "missing", 10).value(), std::nullopt);
  EXPECT_EQ(shell::read_regular_file(file, 9).error(), "larger than 9 bytes");
  EXPECT_EQ(shell::read_regular_file(fifo, 10).error(), "not a regular file");
  EXPECT_EQ(shell::read_regular_file(d.path() / "endless", 10).error(), "not a regular file");
  EXPECT_EQ(shell::read_regular_file(d.path(), 10).error(), "not a regular file");
}

TEST(RemoveStaleTemporaries, RemovesOnlyTheFilesOfEndedProcesses) {
  fake::TempDir d;
  // The child leaves through _exit so that it runs none of the test program's exit handlers. It
  // must also be reaped, as a zombie keeps its id.
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ASSERT_GT(child, 0);
  ::waitpid(child, nullptr, 0);  // its id now names no process
  const std::string dead = "store.json.tmp-" + std::to_string(child);
  const std::string own = "store.json.tmp-" + std::to_string(::getpid());
  const std::string running = "store.json.tmp-1";
  for (const std::string& name :
       {dead, own, running, std::string("store.json.tmp-x"),
        std::string("other.json.tmp-999999999"), std::string("store.json")}) {
    std::ofstream(d.path() / name) << "{}";
  }
  // Just the file of the ended child goes: the suffix x is no process id, and the file with the
  // huge id belongs to another store.
  EXPECT_EQ(shell::remove_stale_temporaries(d.path() / "store.json"), 1u);
  EXPECT_FALSE(fs::exists(d.path() / dead));
  for (const std::string& name :
       {own, running, std::string("store.json.tmp-x"), std::string("other.json.tmp-999999999"),
        std::string("store.json")}) {
    EXPECT_TRUE(fs::exists(d.path() / name)) << name;
  }
}

}  // namespace
