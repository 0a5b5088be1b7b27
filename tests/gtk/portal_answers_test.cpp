/*
 * Feeds hand-written GVariant texts to the two readers of portal answers and compares what they
 * extract. Each table mixes well-formed answers with missing keys, wrong value types and wrong
 * outer shapes. A session handle that cannot be used comes back as nullopt, a trigger as an empty
 * string, and a null variant is accepted by both.
 */
#include "portal_answers.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct Parsed {
  // No type is given to the parser, so the text must settle its own. Empty containers therefore
  // carry an annotation such as @a{sv}.
  explicit Parsed(const char* text) : v(g_variant_parse(nullptr, text, nullptr, nullptr, nullptr)) {
    // A text that fails to parse leaves v null, which the readers answer like a refused value.
    // Without this check a typo in a case expecting nothing would pass unnoticed.
    EXPECT_NE(v, nullptr) << text;
    if (v != nullptr) g_variant_ref_sink(v);
  }
  ~Parsed() {
    if (v != nullptr) g_variant_unref(v);
  }
  Parsed(const Parsed&) = delete;
  Parsed& operator=(const Parsed&) = delete;
  GVariant* v;
};

// The handle may arrive as a string or as an object path. '/trailing/' is refused because an
// object path other than the root may not end in a slash.
TEST(PortalAnswers, SessionHandleOnlyWhenItIsAnObjectPath) {
  const struct {
    const char* results;
    std::optional<std::string> handle;
  } cases[] = {
      {"{'session_handle': <'/org/freedesktop/portal/desktop/session/1_2/lmx'>}",
       "/org/freedesktop/portal/desktop/session/1_2/lmx"},
      {"{'session_handle': <objectpath '/s/x'>}", "/s/x"},
      // A string that is no object path would be a crash as an "o".
      {"{'session_handle': <'not a path'>}", std::nullopt},
      {"{'session_handle': <'/trailing/'>}", std::nullopt},
      {"{'session_handle': <''>}", std::nullopt},
      {"{'session_handle': <uint32 7>}", std::nullopt},
      {"@a{sv} {}", std::nullopt},
      // Not a dictionary at all.
      {"('/s/x',)", std::nullopt},
  };
  for (const auto& c : cases) {
    Parsed results(c.results);
    EXPECT_EQ(shell::gtk::session_handle_of(results.v), c.handle) << c.results;
  }
  EXPECT_EQ(shell::gtk::session_handle_of(nullptr), std::nullopt);
}

// In the second case another id comes first with Alt+X, yet the result is Meta+K, so entries are
// matched by id and not by position.
TEST(PortalAnswers, BoundTriggerOnlyForOurIdWithKeys) {
  const struct {
    const char* shortcuts;
    std::string trigger;
  } cases[] = {
      {"[('Control+Shift+Space', {'trigger_description': <'Ctrl+Shift+Space'>})]",
       "Ctrl+Shift+Space"},
      {"[('other', {'trigger_description': <'Alt+X'>}), "
       "('Control+Shift+Space', {'trigger_description': <'Meta+K'>})]",
       "Meta+K"},
      // The answer of a backend that binds only what CreateSession named.
      {"@a(sa{sv}) []", ""},
      {"[('other', {'trigger_description': <'Alt+X'>})]", ""},
      {"[('Control+Shift+Space', {'trigger_description': <''>})]", ""},
      {"[('Control+Shift+Space', @a{sv} {})]", ""},
      {"[('Control+Shift+Space', {'trigger_description': <uint32 1>})]", ""},
      {"['Control+Shift+Space']", ""},
  };
  for (const auto& c : cases) {
    Parsed list(c.shortcuts);
    EXPECT_EQ(shell::gtk::bound_trigger(list.v, "Control+Shift+Space"), c.trigger) << c.shortcuts;
  }
  EXPECT_EQ(shell::gtk::bound_trigger(nullptr, "x"), "");
}

}  // namespace
