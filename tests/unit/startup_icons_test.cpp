/*
 * Checks which program icons are prepared for the tab the board opens on, and how they reach the
 * page inside its document. The first test runs the path selection alone on hand-built boards. The
 * other two run an app on a fake platform, where one shared StartupIcons object is started by the
 * setup hook and read again when the document is served. Whether the pending work is drained
 * before or after serving decides if the icons travel with the document.
 */
#include "lib/startup_icons.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_fixture.hpp"
#include "lib/startup_data.hpp"
#include "shell/components/store.hpp"

namespace {

using shell::Json;
using Paths = std::vector<std::string>;

// The target doubles as the widget's id. Fields in `extra` replace the defaults, which is how a
// case gets another type or a target that is not text.
Json app(const std::string& tab, const std::string& target, Json extra = Json::object()) {
  Json item{{"id", target}, {"tabId", tab}, {"type", "app"}, {"targetPath", target}};
  item.update(extra);
  return item;
}

// The active profile defaults to "p1", the id of the profile most cases mean to open.
Json board(Json common_tabs, Json common_items, Json profiles, const std::string& active = "p1") {
  return {{"profiles", std::move(profiles)},
          {"activeProfileId", active},
          {"commonTabs", std::move(common_tabs)},
          {"commonItems", std::move(common_items)}};
}

Json profile(const std::string& id, Json tabs, Json items) {
  return {{"id", id}, {"name", id}, {"tabs", std::move(tabs)}, {"items", std::move(items)}};
}

// The icons the page shows on the tab it opens on, as the page finds that
// tab and each widget's program.
TEST(StartupIcons, ThePathsOfTheTabTheBoardOpensOn) {
  const Json general = Json::array({{{"id", "general"}}});
  // Has one widget on the common tab and one on its own tab, so the resulting path tells which tab
  // was chosen: git for "general", tig for "t1".
  const Json own =
      profile("p1", Json::array({{{"id", "t1"}}}),
              Json::array({app("general", "/usr/bin/git"), app("t1", "/usr/bin/tig")}));
  const Json other =
      profile("p2", Json::array({{{"id", "t2"}}}), Json::array({app("t2", "/bin/b")}));
  struct Case {
    const char* name;
    Json data;
    Paths paths;
  };
  // The profile "p2" is stored before "p1", so picking by position instead of by id would give
  // "/bin/b". In the targets case, blanks and quotes around a path are stripped, even an unpaired
  // quote, and only then are repeats dropped: the first two widgets both become "/opt/a b" and
  // count once.
  const std::vector<Case> cases = {
      {"common widgets first, then the active profile's on the same tab",
       board(general, Json::array({app("general", "/usr/bin/env"), app("t1", "/x")}),
             Json::array({other, own})),
       {"/usr/bin/env", "/usr/bin/git"}},
      {"without common tabs: the active profile's first tab",
       board(Json::array(), Json::array(), Json::array({other, own})),
       {"/usr/bin/tig"}},
      {"an active profile not stored: the first profile",
       board(Json::array(), Json::array(), Json::array({other, own}), "gone"),
       {"/bin/b"}},
      {"targets as the page reads them, each once; other kinds and chosen icons left out",
       board(general,
             Json::array({app("general", R"(  "'/opt/a b'" )"), app("general", "/opt/a b"),
                          app("general", "'/opt/c"),
                          app("general", "/opt/auto", {{"iconType", "auto"}}),
                          app("general", "/opt/preset", {{"iconType", "preset"}}),
                          app("general", "/opt/url", {{"type", "url"}}), app("general", "  "),
                          app("general", "/opt/n", {{"targetPath", 5}})}),
             Json::array()),
       {"/opt/a b", "/opt/c", "/opt/auto"}},
      {"a first launch opens the guide",
       [&] {
         Json b = board(general, Json::array({app("general", "/usr/bin/env")}), Json::array());
         // Without this flag the same board would give "/usr/bin/env".
         b["isFirstLaunch"] = true;
         return b;
       }(),
       {}},
      {"no board", Json("text"), {}},
      {"malformed parts are passed over",
       board(Json::array({5}), Json::array({5, nullptr, app("general", "/ok")}),
             Json::array({"p1"})),
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The limit of 10 is above what any case yields, so it plays no part here; the check after the
    // loop covers it.
    EXPECT_EQ(lmx::first_tab_icon_paths(c.data, 10), c.paths);
  }
  // Five widgets with a limit of 3 keep the first three in stored order.
  Json many = Json::array();
  for (int i = 0; i < 5; ++i) many.push_back(app("general", "/p" + std::to_string(i)));
  EXPECT_EQ(lmx::first_tab_icon_paths(board(general, many, Json::array()), 3),
            (Paths{"/p0", "/p1", "/p2"}));
}

// Each callback holds its own copy of the shared pointer, so the icons object lives as long as
// either of them may still run.
shell::Builder icons_builder(const std::shared_ptr<lmx::StartupIcons>& icons) {
  shell::Builder b;
  b.plugin(std::make_unique<shell::StoreComponent>());
  b.setup([icons](shell::App& app) -> shell::Result<void> {
    icons->start(app);
    return {};
  });
  b.document_data([icons](shell::App& app, std::string_view path) {
    return lmx::startup_document_data(app, path, icons.get());
  });
  return b;
}

// Cuts the JSON out of the served page: from just after the opening tag to the first closing tag
// behind it. Gives null when the page has no such block.
Json served_data(shell::App& app) {
  auto served = app.serve_page("/index.html");
  // Does not stop on failure, because gtest's ASSERT macros can only be used in functions
  // returning void.
  EXPECT_TRUE(served.ok());
  const std::string html(served->body.begin(), served->body.end());
  const std::string open = R"(<script type="application/json" id="document-data">)";
  const auto from = html.find(open);
  if (from == std::string::npos) return nullptr;
  const auto start = from + open.size();
  return Json::parse(html.substr(start, html.find("</script>", start) - start));
}

// The icons made on the main loop go with the board's document once; a
// path without an icon is left to the page, which asks for it.
TEST(StartupIcons, MadeAheadAndHandedToTheDocumentOnce) {
  auto icons = std::make_shared<lmx::StartupIcons>();
  const Json general = Json::array({{{"id", "general"}}});
  fake::AppFixture f(icons_builder(icons), {"lmx"}, [&](fake::AppFixture& a) {
    a.platform->icons_fake.icons["/usr/bin/env"] = {1, 1, {1, 2, 3, 255}};
    a.write_store(
        {{"profile_data",
          board(general, Json::array({app("general", "/usr/bin/env"), app("general", "/no/icon")}),
                Json::array())}});
  });
  // Runs the work still queued on the main loop; the icons must be made before the document is
  // served below.
  f.platform->drain();
  // Both paths were asked for, including "/no/icon", for which the fake has no picture.
  ASSERT_EQ(f.platform->icons_fake.requests.size(), 2U);

  const Json first = served_data(*f.app);
  ASSERT_EQ(first["appIcons"].size(), 1U);
  // rfind with position 0 looks only at the start of the text, so a result of 0 means it begins
  // with this prefix.
  EXPECT_EQ(first["appIcons"]["/usr/bin/env"].get<std::string>().rfind("data:image/png;base64,", 0),
            0U);
  EXPECT_TRUE(first["store.json"]["values"].contains("profile_data"));
  // A document loaded again asks for its own.
  EXPECT_EQ(served_data(*f.app)["appIcons"], Json::object());
}

// Served before the icons are made, the document goes without them and the
// work still to do is dropped.
TEST(StartupIcons, ServedEarlyStopsTheWork) {
  auto icons = std::make_shared<lmx::StartupIcons>();
  // Declared before the fixture because the callback fills it while the fixture is being
  // constructed.
  Json early;
  fake::AppFixture f(icons_builder(icons), {"lmx"}, [&](fake::AppFixture& a) {
    a.platform->icons_fake.icons["/a"] = {1, 1, {1, 2, 3, 255}};
    a.write_store({{"profile_data", board(Json::array({{{"id", "general"}}}),
                                          Json::array({app("general", "/a"), app("general", "/b")}),
                                          Json::array())}});
    // Serves the page inside the callback, before the drain below has run the queued icon work.
    early = served_data(*a.app);
  });
  f.platform->drain();
  // The entry is still there as an empty object, not left out.
  EXPECT_EQ(early["appIcons"], Json::object());
  EXPECT_TRUE(early["store.json"]["values"].contains("profile_data"));
  // Even after the drain nothing was requested, which shows that the work was dropped and not just
  // late.
  EXPECT_TRUE(f.platform->icons_fake.requests.empty());
}

}  // namespace
