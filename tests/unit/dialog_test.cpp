/*
 * Checks the titles and texts that dialogs are given, chiefly how missing titles are filled in and
 * how oversized ones are cut. The rules are first tested as plain functions of DialogComponent
 * with tables of cases. The same rules are then tested through plugin commands sent from the
 * "main" window, where a fake dialog records what it was asked to show. Limits are taken from the
 * component's constants, so most expected strings are computed from them.
 */
#include <gtest/gtest.h>

#include <string>

#include "app_fixture.hpp"
#include "shell/components/core_plugins.hpp"

namespace {

using shell::DialogComponent;
using shell::Json;

shell::Builder dialog_builder() {
  shell::Builder b;
  b.plugin(std::make_unique<DialogComponent>());
  return b;
}

TEST(DialogTitles, NameTheProgramAndWhatTheDialogDoes) {
  struct Case {
    const char* product;
    const char* given;
    const char* purpose;
    const char* title;
  };
  // A given title gets the product name in front unless it already starts with it. An empty title,
  // or one that is just the product name, says nothing about the dialog, so the purpose takes its
  // place. With no product name the purpose stands alone, without a dash.
  for (const Case& c : {
           Case{"Lumarix", "", "Open File", "Lumarix - Open File"},
           Case{"Lumarix", "Lumarix", "Confirm", "Lumarix - Confirm"},
           Case{"Lumarix", "Auto-fill Title", "Confirm", "Lumarix - Auto-fill Title"},
           Case{"Lumarix", "Lumarix - Reset Window", "Confirm", "Lumarix - Reset Window"},
           Case{"", "", "Save File", "Save File"},
       }) {
    EXPECT_EQ(DialogComponent::window_title(c.product, c.given, c.purpose), c.title)
        << c.given << " / " << c.purpose;
  }
}

// A title the page gives is cut like a message: the window system takes a
// window name of at most one request, and a longer one ended the program.
TEST(DialogTitles, LongTitlesAreCutToOneShortLine) {
  const std::size_t bytes = DialogComponent::kTitleBytes;
  // The two-byte character starts at the last byte allowed, so the cut steps back before it and
  // leaves bytes - 1 letters instead of half a character.
  const std::string accented = std::string(bytes - 1, 'a') + "\xC3\xA9" + "bc";
  struct Case {
    std::string given;
    std::string shown;
  };
  // The limit covers the kept text only; the ellipsis comes on top. Each line break or tab turns
  // into one space, which is why "\r\n" leaves two.
  for (const Case& c : {
           Case{std::string(bytes, 't'), std::string(bytes, 't')},
           Case{std::string(bytes + 1, 't'), std::string(bytes, 't') + "\u2026"},
           Case{accented, std::string(bytes - 1, 'a') + "\u2026"},
           Case{"two\nlines\tand\r\nmore", "two lines and  more"},
       }) {
    EXPECT_EQ(DialogComponent::shown_title(c.given), c.shown) << c.given.size();
  }

  fake::AppFixture f(dialog_builder());
  auto& d = f.platform->dialog_fake;
  const std::string huge(17U << 20U, 'T');
  f.call("main", "plugin:dialog|message", {{"message", "m"}, {"title", huge}});
  f.call("main", "plugin:dialog|confirm", {{"message", "m"}, {"title", huge}});
  f.call("main", "plugin:dialog|open", {{"title", huge}});
  f.call("main", "plugin:dialog|save", {{"title", huge}});
  // Message and confirm dialogs are recorded in the same list, in call order. The sizes are
  // asserted first because the lines below index into the lists.
  ASSERT_EQ(d.messages.size(), 2u);
  ASSERT_EQ(d.opens.size(), 1u);
  ASSERT_EQ(d.saves.size(), 1u);
  // The product name is added after the cut, so it doesn't use up any of the title's allowance.
  const std::string title = "Lumarix - " + std::string(bytes, 'T') + "\u2026";
  EXPECT_EQ(d.messages[0].title, title);
  EXPECT_EQ(d.messages[1].title, title);
  EXPECT_EQ(d.opens[0].title, title);
  EXPECT_EQ(d.saves[0].title, title);
}

TEST(DialogTitles, EachOperationGetsItsOwnWhenThePageGivesNone) {
  fake::AppFixture f(dialog_builder());
  auto& d = f.platform->dialog_fake;
  f.call("main", "plugin:dialog|open", Json::object());
  f.call("main", "plugin:dialog|open", {{"multiple", true}});
  f.call("main", "plugin:dialog|open", {{"directory", true}});
  f.call("main", "plugin:dialog|open", {{"title", "Choose Icon"}});
  f.call("main", "plugin:dialog|save", Json::object());
  ASSERT_EQ(d.opens.size(), 4u);
  EXPECT_EQ(d.opens[0].title, "Lumarix - Open File");
  EXPECT_EQ(d.opens[1].title, "Lumarix - Open Files");
  EXPECT_EQ(d.opens[2].title, "Lumarix - Open Folder");
  EXPECT_EQ(d.opens[3].title, "Lumarix - Choose Icon");
  ASSERT_EQ(d.saves.size(), 1u);
  EXPECT_EQ(d.saves[0].title, "Lumarix - Save File");

  // For a message without a title the kind picks the word, and no kind gives "Message". The
  // confirm call passes the bare product name, which counts as no title.
  f.call("main", "plugin:dialog|message", {{"message", "m"}});
  f.call("main", "plugin:dialog|message", {{"message", "m"}, {"kind", "error"}});
  f.call("main", "plugin:dialog|message", {{"message", "m"}, {"kind", "warning"}});
  f.call("main", "plugin:dialog|confirm", {{"message", "m"}, {"title", "Lumarix"}});
  ASSERT_EQ(d.messages.size(), 4u);
  EXPECT_EQ(d.messages[0].title, "Lumarix - Message");
  EXPECT_EQ(d.messages[1].title, "Lumarix - Error");
  EXPECT_EQ(d.messages[2].title, "Lumarix - Warning");
  EXPECT_EQ(d.messages[3].title, "Lumarix - Confirm");
}

TEST(DialogMessages, LongTextsAreCutWithANoteOfWhatIsLeftOut) {
  const std::size_t bytes = DialogComponent::kShownBytes;
  const std::size_t lines = DialogComponent::kShownLines;
  std::string many_lines;
  // Each line is 5 bytes with its break, so lines * 5 bytes hold exactly the allowed number. The
  // cases below rely on that staying within the byte limit, or the other limit would cut first.
  for (std::size_t i = 0; i < lines + 5; ++i) many_lines += "line\n";
  // "é" is two bytes: the cut falls inside the one that straddles the limit.
  const std::string accented = std::string(bytes - 1, 'a') + "\xC3\xA9" + "bc";
  struct Case {
    std::string text;
    std::string shown;
  };
  // The note counts characters, not bytes: the accented case leaves out 4 bytes but reports 3. In
  // the many-lines case the cut drops the break of the last line shown and 5 further lines, 1 + 5
  // * 5 = 26.
  for (const Case& c : {
           Case{"", ""},
           Case{"short\ntext", "short\ntext"},
           Case{std::string(bytes, 'x'), std::string(bytes, 'x')},
           Case{std::string(bytes + 3, 'x'),
                std::string(bytes, 'x') + "\n\u2026\n(3 more characters not shown)"},
           Case{accented, std::string(bytes - 1, 'a') + "\n\u2026\n(3 more characters not shown)"},
           // The last line's own line break is not a line of its own.
           Case{many_lines.substr(0, lines * 5), many_lines.substr(0, lines * 5)},
           Case{many_lines,
                many_lines.substr(0, (lines * 5) - 1) + "\n\u2026\n(26 more characters not shown)"},
           Case{std::string(bytes, 'x') + "y",
                std::string(bytes, 'x') + "\n\u2026\n(1 more character not shown)"},
       }) {
    EXPECT_EQ(DialogComponent::shown_message(c.text), c.shown) << c.text.size();
  }
}

TEST(DialogMessages, TheBoxGetsTheCutText) {
  fake::AppFixture f(dialog_builder());
  const std::string huge(10U << 20U, 'z');
  f.call("main", "plugin:dialog|message", {{"message", huge}});
  ASSERT_EQ(f.platform->dialog_fake.messages.size(), 1u);
  // The 64 spare bytes leave room for the ellipsis and the note, which take about 40 with an
  // eight-digit count.
  EXPECT_LT(f.platform->dialog_fake.messages[0].message.size(), DialogComponent::kShownBytes + 64);
}

}  // namespace
