/*
 * Checks that window settings in JSON reach the parsed configuration, and that the icons the
 * program declares are really there. The first test parses a literal; the second builds the
 * program's own context and then reads its configuration file from the source tree, so that tree
 * must be present when the test runs.
 */
#include "shell/config.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "lib/context.hpp"
#include "lib/embedded.hpp"

namespace {

TEST(DeclaredConfiguration, WindowSwitchesAreRead) {
  const auto app = shell::Json::parse(R"({
    "identifier": "x", "build": {"windowIcon": "icons/a.png"},
    "windows": [{"label": "w", "alwaysOnBottom": true, "visibleOnAllWorkspaces": true,
                 "closable": false, "minimizable": false, "maximizable": false,
                 "incognito": true, "dragDropEnabled": false}]})");
  const auto config = shell::parse_app_config(app, {});
  ASSERT_TRUE(config.ok()) << config.error();
  const auto& w = config->windows.at(0);
  EXPECT_TRUE(w.always_on_bottom);
  EXPECT_TRUE(w.visible_on_all_workspaces);
  EXPECT_FALSE(w.closable);
  EXPECT_FALSE(w.minimizable);
  EXPECT_FALSE(w.maximizable);
  EXPECT_TRUE(w.incognito);
  EXPECT_FALSE(w.drag_drop_enabled);
  // The icon is kept as the path written in the JSON.
  EXPECT_EQ(config->window_icon, "icons/a.png");
}

TEST(DeclaredConfiguration, TheProgramsIconsExist) {
  const auto ctx = lmx::build_context(shell::AssetTable(lmx::embedded_page()));
  ASSERT_TRUE(ctx.ok()) << ctx.error();
  EXPECT_EQ(ctx->config.window_icon, "icons/32x32.png");
  EXPECT_FALSE(ctx->config.window_icon_png.empty());

  const std::filesystem::path root(LMX_SOURCE_DIR);
  std::ifstream in(root / "config" / "app.json");
  const auto icons = shell::Json::parse(in).at("bundle").at("icons");
  // With an empty list the loop below would check nothing and still pass.
  ASSERT_FALSE(icons.empty());
  for (const auto& icon : icons) {
    // Icon paths are taken relative to the source root, not to the config directory.
    EXPECT_TRUE(std::filesystem::is_regular_file(root / icon.get<std::string>())) << icon;
  }
}

}  // namespace
