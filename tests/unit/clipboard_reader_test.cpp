#include <gtest/gtest.h>

#include "fake_platform.hpp"
#include "shell/clipboard.hpp"
#include "shell/text.hpp"
#include "shell/uris.hpp"

namespace {

using Strings = std::vector<std::string>;

TEST(Uris, UriListAndCopiedFiles) {
  EXPECT_EQ(
      shell::parse_uri_list("# comment\r\nfile:///a%20b\r\n\r\n  https://x.org/  \nfile:///c"),
      (Strings{"file:///a%20b", "https://x.org/", "file:///c"}));
  EXPECT_EQ(shell::parse_gnome_copied_files("copy\nfile:///a\nfile:///b"),
            (Strings{"file:///a", "file:///b"}));
  EXPECT_EQ(shell::parse_gnome_copied_files("cut\r\nfile:///a\r\n"), (Strings{"file:///a"}));
  EXPECT_EQ(shell::parse_gnome_copied_files("file:///a\nfile:///b"), Strings{});
  // A line that is not UTF-8 is left out alone.
  EXPECT_EQ(shell::parse_uri_list("file:///a\r\nfile:///caf\xE9\r\nfile:///b\r\n"),
            (Strings{"file:///a", "file:///b"}));
  EXPECT_EQ(shell::parse_gnome_copied_files("copy\nfile:///\xFF\nfile:///b"), Strings{"file:///b"});
}

TEST(Uris, LocalPathsOfFileUris) {
  struct Case {
    const char* uri;
    std::optional<std::string> path;
  };
  const Case cases[] = {
      {"file:///home/me/a%20b.png", "/home/me/a b.png"},
      {"FILE://localhost/tmp/x", "/tmp/x"},
      {"file:/tmp/y", "/tmp/y"},
      {"file:///caf%C3%A9", "/caf\xC3\xA9"},
      {"file://server/share/x", std::nullopt},
      {"https://example.org/a.png", std::nullopt},
      {"file:///a%2Fb", std::nullopt},  // an escaped separator
      {"file:///a%00b", std::nullopt},
      {"file:///a%zz", std::nullopt},
      {"file:///a%2", std::nullopt},
      {"file:///a?q=1", std::nullopt},
      {"file://", std::nullopt},
      {"relative/path", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(shell::local_path_from_uri(c.uri), c.path) << c.uri;
  // Only local files count; undecodable bytes become U+FFFD.
  EXPECT_EQ(shell::local_file_paths({"https://x.org/", "file:///a", "file:///%FF"}),
            (Strings{"/a", "/\xEF\xBF\xBD"}));
}

TEST(Text, LossyUtf8ReplacesEveryMalformedSequence) {
  EXPECT_EQ(shell::lossy_utf8("plain caf\xC3\xA9 \xF0\x9F\x98\x80"),
            "plain caf\xC3\xA9 \xF0\x9F\x98\x80");
  EXPECT_EQ(shell::lossy_utf8("a\xFF"
                              "b"),
            "a\xEF\xBF\xBD"
            "b");
  EXPECT_EQ(shell::lossy_utf8("\xC0\xAF"), "\xEF\xBF\xBD\xEF\xBF\xBD");  // overlong
  EXPECT_EQ(shell::lossy_utf8("\xED\xA0\x80"),
            "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");                       // surrogate
  EXPECT_EQ(shell::lossy_utf8("x\xE2\x82"), "x\xEF\xBF\xBD\xEF\xBF\xBD");  // cut short
}

struct ReaderFixture {
  fake::Platform platform;
  shell::ClipboardReader& reader = platform.clipboard_reader();
  fake::ClipboardSource& source = platform.clipboard_source;
};

TEST(ClipboardReader, FileListsPreferCopiedFilesAndKeepOnlyLocalFiles) {
  struct Case {
    std::map<std::string, std::string> offers;
    Strings paths;
  };
  const Case cases[] = {
      {{{"x-special/gnome-copied-files", "copy\nfile:///a\nfile:///b"},
        {"text/uri-list", "file:///other\r\n"}},
       {"/a", "/b"}},
      {{{"text/uri-list", "# from a file manager\r\nfile:///c%20d\r\n"}}, {"/c d"}},
      // A browser's list of web addresses is not a list of files.
      {{{"text/uri-list", "https://example.org/x.png\r\n"}}, {}},
      // Copied files that name nothing local fall back to the URI list.
      {{{"x-special/gnome-copied-files", "copy\nsmb://host/x"}, {"text/uri-list", "file:///e"}},
       {"/e"}},
      {{{"UTF8_STRING", "file:///not-a-list"}}, {}},
  };
  for (const auto& c : cases) {
    ReaderFixture f;
    f.source.offers = c.offers;
    std::optional<Strings> got;
    f.reader.file_paths([&](Strings p) { got = std::move(p); });
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, c.paths) << c.offers.begin()->second;
  }
}

// An owner that does not answer in time counts as offering nothing; its late
// answer is dropped, so every read answers exactly once.
TEST(ClipboardReader, ReadsThatTimeOutAnswerNothingOnce) {
  ReaderFixture f;
  f.source.hold = true;
  f.source.offers = {{"text/uri-list", "file:///a"}};
  f.source.picture = shell::PixelRows{1, 1, 4, 4, {1, 2, 3, 4}};
  f.source.plain_text = "late";
  int files = 0;
  int images = 0;
  int texts = 0;
  f.reader.file_paths([&](const Strings& p) {
    ++files;
    EXPECT_TRUE(p.empty());
  });
  f.reader.image([&](const shell::Result<std::optional<shell::PixelRows>>& p) {
    ++images;
    EXPECT_TRUE(p.ok() && !p->has_value());
  });
  f.reader.text([&](const shell::Result<std::optional<std::string>>& t) {
    ++texts;
    EXPECT_TRUE(t.ok() && !t->has_value());
  });
  EXPECT_EQ(files + images + texts, 0);
  std::vector<unsigned> limits;
  for (const auto& [ms, task] : f.platform.delayed) limits.push_back(ms);
  EXPECT_EQ(limits, (std::vector<unsigned>{1000, 3000, 1000}));
  f.platform.run_delayed();
  f.source.release();  // the owner's answers come after the limits
  f.source.release();
  EXPECT_EQ(files, 1);
  EXPECT_EQ(images, 1);
  EXPECT_EQ(texts, 1);
}

TEST(ClipboardReader, AnswersInTimeWinOverTheLimit) {
  ReaderFixture f;
  f.source.hold = true;
  f.source.plain_text = "caf\xC3\xA9 \xFF";
  std::vector<std::optional<std::string>> got;
  f.reader.text([&](shell::Result<std::optional<std::string>> t) {
    ASSERT_TRUE(t.ok());
    got.push_back(std::move(*t));
  });
  f.source.release();  // the formats
  f.source.release();  // the text
  f.platform.run_delayed();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], "caf\xC3\xA9 \xEF\xBF\xBD");
}

// An owner that told its formats in time has longer for the text itself (a
// long one takes a while to come over): past the first limit it is still
// taken, and past its own limit it counts as absent.
TEST(ClipboardReader, TextComingOverHasItsOwnLimit) {
  for (const bool in_time : {true, false}) {
    SCOPED_TRACE(in_time ? "in time" : "too late");
    ReaderFixture f;
    f.source.hold = true;
    f.source.offers = {{"UTF8_STRING", "long"}};
    std::vector<std::optional<std::string>> got;
    f.reader.text([&](shell::Result<std::optional<std::string>> t) {
      ASSERT_TRUE(t.ok());
      got.push_back(std::move(*t));
    });
    f.source.release();  // the formats, in time
    std::vector<unsigned> limits;
    for (const auto& [ms, task] : f.platform.delayed) limits.push_back(ms);
    EXPECT_EQ(limits, (std::vector<unsigned>{1000, 15000}));
    f.platform.delayed.front().second();  // the first limit passes
    f.platform.delayed.erase(f.platform.delayed.begin());
    EXPECT_TRUE(got.empty());
    if (!in_time) f.platform.run_delayed();
    f.source.release();  // the text
    f.platform.run_delayed();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], in_time ? std::optional<std::string>("long") : std::nullopt);
  }
}

// Text is taken from the bytes of its UTF-8 format where one is offered:
// bad bytes become U+FFFD and what follows them is kept (the toolkit's own
// conversion stops at the first). Text over the limit is an error that
// tells its size, whichever way it was read.
TEST(ClipboardReader, TextKeepsWhatFollowsBadBytesAndRefusesTooMuch) {
  const std::string big(5 * 1024 * 1024, 'x');
  struct Case {
    const char* name;
    std::map<std::string, std::string> offers;
    std::optional<std::string> toolkit_text;
    std::optional<std::string> text;
    std::string error;
  };
  const Case cases[] = {
      {"bad byte in UTF8_STRING",
       {{"UTF8_STRING",
         "ab\xFF"
         "cd"}},
       "ab",
       "ab\xEF\xBF\xBD"
       "cd",
       ""},
      {"UTF-8 plain text", {{"text/plain;charset=utf-8", "x\xC3"}}, "", "x\xEF\xBF\xBD", ""},
      {"NULs at the end", {{"UTF8_STRING", std::string("end\0\0", 5)}}, "end", "end", ""},
      {"other encodings by the toolkit", {{"STRING", "caf\xE9"}}, "caf\xC3\xA9", "caf\xC3\xA9", ""},
      {"too large bytes",
       {{"UTF8_STRING", big}},
       "x",
       std::nullopt,
       "The text on the clipboard is too large to paste (5.0 MB; at most 4.0 MB)"},
      {"too large toolkit text",
       {},
       big,
       std::nullopt,
       "The text on the clipboard is too large to paste (5.0 MB; at most 4.0 MB)"},
      {"no text", {}, std::nullopt, std::nullopt, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ReaderFixture f;
    f.source.offers = c.offers;
    f.source.plain_text = c.toolkit_text;
    std::optional<shell::Result<std::optional<std::string>>> got;
    f.reader.text([&](shell::Result<std::optional<std::string>> t) { got.emplace(std::move(t)); });
    ASSERT_TRUE(got.has_value());
    if (c.error.empty()) {
      ASSERT_TRUE(got->ok()) << got->error();
      EXPECT_EQ(**got, c.text);
    } else {
      ASSERT_FALSE(got->ok());
      EXPECT_EQ(got->error(), c.error);
    }
  }
}

}  // namespace
