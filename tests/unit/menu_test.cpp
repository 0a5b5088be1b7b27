/*
 * Checks the menu component at two levels: the JSON parser called directly, and the "new" and
 * "popup" commands sent through the app fixture. "new" turns a list of entries into a menu and
 * answers with a rid, and "popup" takes that rid, shows the menu and answers with the chosen id.
 * The rid is good for one popup, so the order of calls matters.
 */
#include "shell/components/menu.hpp"

#include <gtest/gtest.h>

#include "app_fixture.hpp"

namespace {

using shell::Json;
using Kind = shell::MenuEntry::Kind;

TEST(Menu, ParsesEntriesAndRefusesMalformedOnes) {
  auto ok = shell::parse_menu_entries(Json::parse(R"([
    {"kind": "item", "id": "a", "text": "Copy <b>_Title</b>", "enabled": false},
    {"kind": "separator"},
    {"kind": "submenu", "text": "Order", "items": [{"id": "b", "text": "Bring to Front"}]}
  ])"));
  ASSERT_TRUE(ok.ok()) << ok.error();
  ASSERT_EQ(ok->size(), 3u);
  EXPECT_EQ((*ok)[0].text, "Copy <b>_Title</b>");  // kept as plain text
  EXPECT_FALSE((*ok)[0].enabled);
  EXPECT_EQ((*ok)[1].kind, Kind::Separator);
  EXPECT_EQ((*ok)[2].kind, Kind::Submenu);
  EXPECT_EQ((*ok)[2].items.at(0).id, "b");

  Json deep = Json::array({{{"id", "x"}, {"text", "x"}}});
  // Twelve submenus around one item make thirteen nested lists, which the parser must refuse as
  // too deep although each level is well formed.
  for (int i = 0; i < 12; ++i)
    deep = Json::array({{{"kind", "submenu"}, {"text", "s"}, {"items", deep}}});
  for (const Json& bad : {Json::object(), Json::array({1}), Json::array({{{"kind", "item"}}}),
                          Json::array({{{"kind", "radio"}, {"text", "x"}}}),
                          Json::array({{{"kind", 5}, {"text", "x"}}}),
                          Json::array({{{"kind", Json::array()}, {"text", "x"}}}), deep}) {
    EXPECT_FALSE(shell::parse_menu_entries(bad).ok()) << bad;
  }
}

// A kind that is not a text once threw out of the component.
TEST(Menu, AMalformedMenuIsAnsweredAsAnError) {
  fake::AppFixture f;
  const auto r =
      f.call("main", "plugin:menu|new", {{"items", Json::array({{{"kind", 5}, {"text", "x"}}})}});
  EXPECT_EQ(r.envelope, fake::fail("a menu item's kind must be a text"));
  EXPECT_EQ(f.call("main", "plugin:menu|new", {{"items", "x"}}).envelope,
            fake::fail("menu items must be a list"));
}

TEST(Menu, PopupAnswersTheChoiceOnceAndForgetsTheMenu) {
  fake::AppFixture f;
  const auto made = f.call("main", "plugin:menu|new",
                           {{"items", Json::array({{{"id", "copy"}, {"text", "Copy"}}})}});
  ASSERT_EQ(made.envelope["ok"], true);
  // The fake platform takes the user's choice from here, so it is set before the popup is asked
  // for.
  f.platform->menu_choice = "copy";
  const Json rid = made.envelope["value"];
  EXPECT_EQ(f.call("main", "plugin:menu|popup", {{"rid", rid}}).envelope,
            (Json{{"ok", true}, {"value", {{"chosen", "copy"}}}}));
  ASSERT_EQ(f.platform->popped_menus.size(), 1u);
  EXPECT_EQ(f.platform->popped_menus[0].at(0).text, "Copy");
  // The same rid a second time is an error, because the first popup has already used the menu up.
  EXPECT_EQ(f.call("main", "plugin:menu|popup", {{"rid", rid}}).envelope["ok"], false);
}

}  // namespace
