#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "app_fixture.hpp"
#include "shell/components/global_shortcut.hpp"

namespace {

namespace fs = std::filesystem;
using shell::AutostartComponent;

std::string read_file(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string exec_line(const std::string& text) {
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.starts_with("Exec=")) return line.substr(5);
  }
  return {};
}

TEST(AutostartEntry, Text) {
  EXPECT_EQ(AutostartComponent::entry_text("Lumarix", "/opt/lmx/lmx", {"--minimized"}),
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Version=1.0\n"
            "Name=Lumarix\n"
            "Exec=\"/opt/lmx/lmx\" --minimized\n"
            "Terminal=false\n"
            "X-GNOME-Autostart-enabled=true\n");
}

TEST(AutostartEntry, QuotesExecArguments) {
  struct Case {
    std::string executable;
    std::vector<std::string> args;
    std::string exec;  // the Exec value as written to the file
  };
  const std::vector<Case> cases = {
      {"/home/a b/My App/lmx", {"--minimized"}, R"("/home/a b/My App/lmx" --minimized)"},
      // Inside quotes " ` $ \ take a backslash, and the file's string escapes
      // double every backslash on top.
      {R"(/tmp/say "hi"/lmx)", {}, R"("/tmp/say \\"hi\\"/lmx")"},
      {"/tmp/$HOME`x`/lmx", {}, R"("/tmp/\\$HOME\\`x\\`/lmx")"},
      {R"(/tmp/back\slash/lmx)", {}, R"("/tmp/back\\\\slash/lmx")"},
      // '%' starts a field code everywhere, so it is doubled.
      {"/tmp/100%/lmx", {"50%"}, R"("/tmp/100%%/lmx" 50%%)"},
      {"/tmp/it's/lmx", {"a b", "", "x;y"}, R"("/tmp/it's/lmx" "a b" "" "x;y")"},
      {"/tmp/line\nbreak/lmx", {}, R"("/tmp/line\nbreak/lmx")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.executable);
    EXPECT_EQ(exec_line(AutostartComponent::entry_text("Lumarix", c.executable, c.args)), c.exec);
  }
}

TEST(AutostartComponent, EnableDisableAndQueryThroughThePage) {
  fake::TempDir config;
  fake::ScopedEnv home("XDG_CONFIG_HOME", config.path());
  shell::Builder b;
  b.plugin(std::make_unique<AutostartComponent>(std::vector<std::string>{"--minimized"}));
  fake::AppFixture f(std::move(b));
  const fs::path entry = config.path() / "autostart" / "app.lumarix.lmx.desktop";
  EXPECT_EQ(f.app->component<AutostartComponent>()->entry_path(), entry.string());

  auto r = f.call("main", "plugin:autostart|is_enabled");
  EXPECT_EQ(r.envelope["value"], false);
  // Disabling what is not there is no failure.
  r = f.call("main", "plugin:autostart|disable");
  EXPECT_EQ(r.envelope["ok"], true);

  r = f.call("main", "plugin:autostart|enable");
  ASSERT_EQ(r.envelope["ok"], true) << r.envelope.dump();
  const std::string exe = fs::read_symlink("/proc/self/exe").string();
  EXPECT_EQ(read_file(entry), AutostartComponent::entry_text("Lumarix", exe, {"--minimized"}));
  r = f.call("main", "plugin:autostart|is_enabled");
  EXPECT_EQ(r.envelope["value"], true);

  // An entry that points elsewhere is rewritten to this program.
  std::ofstream(entry) << AutostartComponent::entry_text("Lumarix", "/old/place/lmx", {});
  r = f.call("main", "plugin:autostart|enable");
  EXPECT_EQ(read_file(entry), AutostartComponent::entry_text("Lumarix", exe, {"--minimized"}));

  // An entry the desktop switched off does not count as enabled.
  std::ofstream(entry, std::ios::app) << "Hidden=true\n";
  r = f.call("main", "plugin:autostart|is_enabled");
  EXPECT_EQ(r.envelope["value"], false);

  r = f.call("main", "plugin:autostart|disable");
  EXPECT_EQ(r.envelope["ok"], true);
  EXPECT_FALSE(fs::exists(entry));
  r = f.call("main", "plugin:autostart|is_enabled");
  EXPECT_EQ(r.envelope["value"], false);
}

TEST(AutostartComponent, ReportsAWriteFailure) {
  fake::TempDir config;
  fake::ScopedEnv home("XDG_CONFIG_HOME", config.path());
  // A file where the autostart folder should be.
  std::ofstream(config.path() / "autostart") << "x";
  shell::Builder b;
  b.plugin(std::make_unique<AutostartComponent>(std::vector<std::string>{"--minimized"}));
  fake::AppFixture f(std::move(b));
  auto r = f.call("main", "plugin:autostart|enable");
  EXPECT_EQ(r.envelope["ok"], false);
  EXPECT_TRUE(r.envelope["error"].get<std::string>().starts_with("cannot write "))
      << r.envelope.dump();
}

}  // namespace
