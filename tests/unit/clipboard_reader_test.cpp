/*
 * Checks how clipboard contents become file paths, text or pictures, from the parsing of raw bytes
 * up to whole reads. The first tests call the URI and UTF-8 functions directly on literal bytes.
 * The later ones set formats, a picture or a reason for failure on a fake clipboard source, then
 * start a read through the reader and look at what its callback received. No event loop is run in
 * between, so the fake platform has to answer before the read call returns. Cases sit in tables,
 * and each gets a fresh platform so that nothing offered in one reaches the next.
 */
#include <gtest/gtest.h>

#include "fake_platform.hpp"
#include "shell/clipboard.hpp"
#include "shell/text.hpp"
#include "shell/uris.hpp"

namespace {

using Strings = std::vector<std::string>;

TEST(Uris, UriListAndCopiedFiles) {
  // The parser accepts CRLF and bare LF, skips comment and blank lines, and trims spaces around an
  // entry. It leaves escapes alone: %20 is still there in the result and is decoded later, when a
  // path is made. The parentheses around the expected list keep its commas from splitting the
  // macro's arguments.
  EXPECT_EQ(
      shell::parse_uri_list("# comment\r\nfile:///a%20b\r\n\r\n  https://x.org/  \nfile:///c"),
      (Strings{"file:///a%20b", "https://x.org/", "file:///c"}));
  // The first line names the operation and is dropped; "copy" and "cut" give the same kind of
  // list, so a caller can't tell them apart from the result.
  EXPECT_EQ(shell::parse_gnome_copied_files("copy\nfile:///a\nfile:///b"),
            (Strings{"file:///a", "file:///b"}));
  EXPECT_EQ(shell::parse_gnome_copied_files("cut\r\nfile:///a\r\n"), (Strings{"file:///a"}));
  // Without an operation line the whole text is refused, instead of the first URI being taken for
  // the operation and silently lost.
  EXPECT_EQ(shell::parse_gnome_copied_files("file:///a\nfile:///b"), Strings{});
  // A line that is not UTF-8 is left out alone.
  EXPECT_EQ(shell::parse_uri_list("file:///a\r\nfile:///caf\xE9\r\nfile:///b\r\n"),
            (Strings{"file:///a", "file:///b"}));
  EXPECT_EQ(shell::parse_gnome_copied_files("copy\nfile:///\xFF\nfile:///b"), Strings{"file:///b"});
}

TEST(Uris, LocalPathsOfFileUris) {
  // An empty path means that the URI names no local file, which covers other hosts, other schemes
  // and malformed escapes alike.
  struct Case {
    const char* uri;
    std::optional<std::string> path;
  };
  // The scheme is matched in any case, and the host may be absent, empty or "localhost". An escape
  // that would decode to a slash or a NUL is refused, since it would change which file the path
  // names: "/a%2Fb" would turn into "/a/b". Incomplete or non-hex escapes and a query refuse the
  // whole URI too, with no attempt to use the part before them.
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

// Replacement goes byte by byte and not once per broken sequence: the two overlong bytes give two
// U+FFFD, the three surrogate bytes three, and the two bytes of a cut-off character two. Valid
// sequences of two and four bytes pass unchanged.
TEST(Text, LossyUtf8ReplacesEveryMalformedSequence) {
  EXPECT_EQ(shell::lossy_utf8("plain caf\xC3\xA9 \xF0\x9F\x98\x80"),
            "plain caf\xC3\xA9 \xF0\x9F\x98\x80");
  // The literal is split because a hex escape takes every hex digit that follows it: "\xFFb" would
  // be read as one escape that is too large for a char.
  EXPECT_EQ(shell::lossy_utf8("a\xFF"
                              "b"),
            "a\xEF\xBF\xBD"
            "b");
  EXPECT_EQ(shell::lossy_utf8("\xC0\xAF"), "\xEF\xBF\xBD\xEF\xBF\xBD");  // overlong
  EXPECT_EQ(shell::lossy_utf8("\xED\xA0\x80"),
            "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");                       // surrogate
  EXPECT_EQ(shell::lossy_utf8("x\xE2\x82"), "x\xEF\xBF\xBD\xEF\xBF\xBD");  // cut short
}

// The references point into the fixture's own platform, so platform has to stay declared first:
// members are initialised in the order of declaration.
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
  // When both formats are offered the copied files win, which the unrelated "/other" in the first
  // case proves by its absence. Plain text that happens to look like a file URI is not treated as
  // a list. Having no files is a successful, empty result and not an error.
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
    std::optional<shell::Result<Strings>> got;
    f.reader.file_paths([&](shell::Result<Strings> p) { got.emplace(std::move(p)); });
    // Fails if the callback has not run by now. An ASSERT returns from the test, so the cases
    // after a failing one are not tried.
    ASSERT_TRUE(got.has_value());
    ASSERT_TRUE(got->ok()) << got->error();
    // The label is built from the first offer, so each case in this table needs at least one. The
    // map is sorted by format name, which makes "text/uri-list" the label where both lists are
    // offered.
    EXPECT_EQ(**got, c.paths) << c.offers.begin()->second;
  }
}

// A read that ends with nothing although something was offered says why, in
// the user's words; what is simply not offered is no error.
TEST(ClipboardReader, ReadsThatEndWithNothingSayWhy) {
  using M = shell::ClipboardMiss;
  // Selects which of the reader's three calls a case makes.
  enum class Read { files, picture, text };
  struct Case {
    const char* name;
    Read read;
    std::map<std::string, std::string> offers;
    bool picture;
    // Maps a format to the reason why reading it yields nothing, even though the format itself may
    // be offered.
    std::map<std::string, M> misses;
    std::string error;  // empty: no error, and nothing read
  };
  const std::string owner = "Nothing was pasted: the program that offered the ";
  // The message names the thing being waited for at the point of failure: while the formats are
  // still being asked for it says "clipboard's content", even if a picture was wanted, and after
  // that it names the file list, text or picture. A refused file list is no error as long as
  // another list can still be read.
  const Case cases[] = {
      {"formats: owner gone",
       Read::files,
       {},
       false,
       {{"", M::owner_gone}},
       owner + "clipboard's content closed before sending it"},
      {"formats: no answer",
       Read::text,
       {},
       false,
       {{"", M::no_answer}},
       owner + "clipboard's content did not send it in time"},
      {"formats: no answer to the picture",
       Read::picture,
       {},
       false,
       {{"", M::no_answer}},
       owner + "clipboard's content did not send it in time"},
      {"file list: owner gone",
       Read::files,
       {{"text/uri-list", "file:///a"}},
       false,
       {{"text/uri-list", M::owner_gone}},
       owner + "file list closed before sending it"},
      {"file list: stalled",
       Read::files,
       {{"text/uri-list", "file:///a"}},
       false,
       {{"text/uri-list", M::stalled}},
       owner + "file list stopped sending it part way"},
      {"file list refused: the next list is read",
       Read::files,
       {{"x-special/gnome-copied-files", "copy\nfile:///a"}, {"text/uri-list", "file:///a"}},
       false,
       {{"x-special/gnome-copied-files", M::not_given}},
       ""},
      {"text: owner gone",
       Read::text,
       {{"UTF8_STRING", "a"}},
       false,
       {{"UTF8_STRING", M::owner_gone}},
       owner + "text closed before sending it"},
      {"text: stalled",
       Read::text,
       {{"UTF8_STRING", "a"}},
       false,
       {{"UTF8_STRING", M::stalled}},
       owner + "text stopped sending it part way"},
      {"text: not given",
       Read::text,
       {{"STRING", "a"}},
       false,
       {{"STRING", M::not_given}},
       owner + "text did not hand it over"},
      {"picture: owner gone",
       Read::picture,
       {},
       true,
       {{"image/png", M::owner_gone}},
       owner + "picture closed before sending it"},
      {"picture: stalled",
       Read::picture,
       {},
       true,
       {{"image/png", M::stalled}},
       owner + "picture stopped sending it part way"},
      {"picture: no answer",
       Read::picture,
       {},
       true,
       {{"image/png", M::no_answer}},
       owner + "picture did not send it in time"},
      {"picture: unreadable",
       Read::picture,
       {},
       true,
       {{"image/png", M::unreadable}},
       "Nothing was pasted: the picture on the clipboard could not be read"},
      {"picture: too many bytes offered",
       Read::picture,
       {},
       true,
       {{"image/png", M::too_large}},
       "The picture on the clipboard is too large to paste (600.0 MB)"},
      {"empty clipboard", Read::text, {}, false, {}, ""},
      {"no picture", Read::picture, {{"UTF8_STRING", "a"}}, false, {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ReaderFixture f;
    f.source.offers = c.offers;
    if (c.picture) f.source.offered_picture = shell::PixelRows{1, 1, 4, 4, {1, 2, 3, 4}};
    // The size is 629145600 bytes and is reported as "600.0 MB", so a megabyte in the messages is
    // 1024 * 1024 bytes. It is set for every case but shows only in the too-large message.
    f.source.picture_file_size = uint64_t{600} * 1024 * 1024;
    f.source.misses = c.misses;
    std::optional<std::string> error;
    // Tells a callback that never ran from one that ran with nothing to give; both would leave the
    // other two variables untouched.
    bool answered = false;
    bool got_something = false;
    // Generic because the file list and the other two reads hand over different Result types.
    auto note = [&](const auto& r) {
      answered = true;
      if (!r.ok()) error = r.error();
    };
    switch (c.read) {
      case Read::files:
        f.reader.file_paths([&](const shell::Result<Strings>& r) {
          note(r);
          got_something = r.ok() && !r->empty();
        });
        break;
      case Read::picture:
        // This keep always succeeds, so an error seen in a picture case must come from reading the
        // picture and not from saving it.
        f.reader.picture([](const shell::PixelRows&) { return std::string("kept"); }, {},
                         [&](const shell::Result<std::optional<std::string>>& r) {
                           note(r);
                           got_something = r.ok() && r->has_value();
                         });
        break;
      case Read::text:
        f.reader.text([&](const shell::Result<std::optional<std::string>>& r) {
          note(r);
          got_something = r.ok() && r->has_value();
        });
        break;
    }
    ASSERT_TRUE(answered);
    if (c.error.empty()) {
      // The streamed operand is evaluated only when the check fails, and then error does hold a
      // value, so the dereference is sound.
      EXPECT_FALSE(error.has_value()) << *error;
      // Among the cases without an error only the refused copied-files list still yields
      // something, through the URI list. "no picture" does offer text, but a picture read must not
      // return it.
      EXPECT_EQ(got_something, !c.offers.empty() && c.read == Read::files);
    } else {
      // An optional without a value never equals a string, so a missing error fails here as well.
      EXPECT_EQ(error, c.error);
    }
  }
}

// The picture goes to `keep` (which saves it away from the main loop), and
// keep's answer, or its error, comes back as it is.
TEST(ClipboardReader, PicturesGoToKeepAndItsAnswerComesBack) {
  // Runs once with a keep that saves and once with one that fails.
  for (const bool fails : {false, true}) {
    ReaderFixture f;
    f.source.offered_picture = shell::PixelRows{2, 1, 8, 4, {1, 2, 3, 4, 5, 6, 7, 8}};
    std::vector<shell::ClipboardProgress> progress;
    std::optional<shell::Result<std::optional<std::string>>> got;
    f.reader.picture(
        [&](const shell::PixelRows& rows) -> shell::Result<std::string> {
          EXPECT_EQ(rows.data.size(), 8u);
          if (fails) return shell::err("No space left on device");
          return std::string("/pasted/one.png");
        },
        [&](shell::ClipboardProgress p) { progress.push_back(p); },
        [&](shell::Result<std::optional<std::string>> r) { got.emplace(std::move(r)); });
    ASSERT_TRUE(got.has_value());
    if (fails) {
      ASSERT_FALSE(got->ok());
      EXPECT_EQ(got->error(), "No space left on device");
    } else {
      ASSERT_TRUE(got->ok());
      // Two dereferences pass the outer optional and the Result; what is compared is the inner
      // optional, which must hold this path.
      EXPECT_EQ(**got, "/pasted/one.png");
    }
    // Exactly one progress report is expected, the one for saving, and it comes whether or not
    // keep then fails.
    ASSERT_EQ(progress.size(), 1u);
    EXPECT_TRUE(progress[0].saving);
    // The picture has longer than text to begin coming.
    EXPECT_EQ(f.source.asked_times, (std::vector<unsigned>{3000, 3000}));
  }
}

// Text is taken from the bytes of its UTF-8 format where one is offered:
// bad bytes become U+FFFD and what follows them is kept; "STRING" is
// Latin-1. Text over the limit is an error that tells its size.
TEST(ClipboardReader, TextKeepsWhatFollowsBadBytesAndRefusesTooMuch) {
  // Five megabytes, one over the limit of four that the message states. The characters are ASCII,
  // so the Latin-1 case has the same size before and after conversion.
  const std::string big(5 * 1024 * 1024, 'x');
  struct Case {
    const char* name;
    std::map<std::string, std::string> offers;
    std::optional<std::string> text;
    std::string error;
  };
  // UTF8_STRING is preferred to STRING, whose shorter "ab" would show up if it were chosen. The
  // bytes C3 A9 under "text/plain" stay one character, while a Latin-1 reading would make two of
  // them. The NUL case passes a length of 5 because a string built from the bare literal would end
  // at the first NUL and test nothing.
  const Case cases[] = {
      {"bad byte in UTF8_STRING",
       {{"UTF8_STRING",
         "ab\xFF"
         "cd"},
        {"STRING", "ab"}},
       "ab\xEF\xBF\xBD"
       "cd",
       ""},
      {"UTF-8 plain text", {{"text/plain;charset=utf-8", "x\xC3"}}, "x\xEF\xBF\xBD", ""},
      {"plain text read as UTF-8", {{"text/plain", "caf\xC3\xA9"}}, "caf\xC3\xA9", ""},
      {"NULs at the end", {{"UTF8_STRING", std::string("end\0\0", 5)}}, "end", ""},
      {"Latin-1", {{"STRING", "caf\xE9"}}, "caf\xC3\xA9", ""},
      {"too large bytes",
       {{"UTF8_STRING", big}},
       std::nullopt,
       "The text on the clipboard is too large to paste (5.0 MB; at most 4.0 MB)"},
      {"too large Latin-1",
       {{"STRING", big}},
       std::nullopt,
       "The text on the clipboard is too large to paste (5.0 MB; at most 4.0 MB)"},
      {"no text", {{"image/bmp", "BM"}}, std::nullopt, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ReaderFixture f;
    f.source.offers = c.offers;
    std::optional<shell::Result<std::optional<std::string>>> got;
    f.reader.text([&](shell::Result<std::optional<std::string>> t) { got.emplace(std::move(t)); });
    ASSERT_TRUE(got.has_value());
    if (c.error.empty()) {
      ASSERT_TRUE(got->ok()) << got->error();
      // Both sides are optionals, so "no text" passes by comparing empty with empty.
      EXPECT_EQ(**got, c.text);
    } else {
      ASSERT_FALSE(got->ok());
      EXPECT_EQ(got->error(), c.error);
    }
  }
}

}  // namespace
