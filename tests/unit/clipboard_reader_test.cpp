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
  f.reader.image([&](const std::optional<shell::PixelRows>& p) {
    ++images;
    EXPECT_FALSE(p.has_value());
  });
  f.reader.text([&](const std::optional<std::string>& t) {
    ++texts;
    EXPECT_FALSE(t.has_value());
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
  f.reader.text([&](std::optional<std::string> t) { got.push_back(std::move(t)); });
  f.source.release();
  f.platform.run_delayed();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], "caf\xC3\xA9 \xEF\xBF\xBD");
}

}  // namespace
