#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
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

// What a command printed on its standard output and error, and its exit
// status.
struct Ran {
  std::string out;
  int status = -1;
};
Ran run(const std::string& command) {
  Ran r;
  FILE* p = ::popen((command + " 2>&1").c_str(), "r");
  if (p == nullptr) return r;
  std::array<char, 4096> buf{};
  size_t n = 0;
  while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
  r.status = ::pclose(p);
  return r;
}

// A result's value; none for an error.
std::optional<bool> got(const shell::Result<bool>& r) {
  return r ? std::optional<bool>(*r) : std::nullopt;
}

TEST(AutostartEntry, Text) {
  EXPECT_EQ(
      AutostartComponent::entry_text("Lumarix", "app.lumarix.lmx", "/opt/lmx/lmx", {"--minimized"}),
      "[Desktop Entry]\n"
      "Type=Application\n"
      "Version=1.0\n"
      "Name=Lumarix\n"
      "Icon=app.lumarix.lmx\n"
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
    EXPECT_EQ(exec_line(AutostartComponent::entry_text("Lumarix", "lmx", c.executable, c.args)),
              c.exec);
  }
}

TEST(AutostartEntry, SwitchedOffByTheDesktop) {
  const std::string head = "[Desktop Entry]\nType=Application\nName=Lumarix\nExec=lmx\n";
  const std::vector<std::pair<std::string, bool>> cases = {
      {head, false},
      {head + "Hidden=true\n", true},
      {head + "Hidden = true\r\n", true},
      {head + "Hidden=1\n", true},
      {head + "Hidden=false\n", false},
      {head + "X-GNOME-Autostart-enabled=false\n", true},
      {head + "X-GNOME-Autostart-enabled=true\n", false},
      // Only the entry's own group counts; a comment is no key.
      {head + "[Desktop Action quit]\nHidden=true\n", false},
      {"[Other]\nHidden=true\n" + head, false},
      {head + "# Hidden=true\n", false},
      {head + "Hidden=true", true},
  };
  for (const auto& [text, off] : cases) {
    EXPECT_EQ(AutostartComponent::switched_off(text), off) << text;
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
  const std::string written =
      AutostartComponent::entry_text("Lumarix", "app.lumarix.lmx", exe, {"--minimized"});
  EXPECT_EQ(read_file(entry), written);
  r = f.call("main", "plugin:autostart|is_enabled");
  EXPECT_EQ(r.envelope["value"], true);

  // An entry that points elsewhere is rewritten to this program.
  std::ofstream(entry) << AutostartComponent::entry_text("Lumarix", "lmx", "/old/place/lmx", {});
  r = f.call("main", "plugin:autostart|enable");
  EXPECT_EQ(read_file(entry), written);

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

// A desktop's session settings switch the entry off by adding Hidden=true;
// renewing it at start keeps that choice, and the user switching start at
// login on in the program writes it afresh. A real reader of autostart
// entries (dex) and the desktop-entry validator check what was written.
TEST(AutostartComponent, RenewKeepsTheDesktopsSwitchOff) {
  fake::TempDir config;
  fake::TempDir no_system_entries;
  fake::ScopedEnv home("XDG_CONFIG_HOME", config.path());
  fake::ScopedEnv dirs("XDG_CONFIG_DIRS", no_system_entries.path());
  shell::Builder b;
  b.plugin(std::make_unique<AutostartComponent>(std::vector<std::string>{"--minimized"}));
  fake::AppFixture f(std::move(b));
  auto* autostart = f.app->component<AutostartComponent>();
  const fs::path entry = autostart->entry_path();
  const std::string exe = fs::read_symlink("/proc/self/exe").string();
  const std::string dex = "dex --autostart --dry-run --verbose";

  // No entry yet, or one that points elsewhere: written for this program.
  for (const bool present : {false, true}) {
    if (present) {
      std::ofstream(entry) << AutostartComponent::entry_text("Lumarix", "lmx", "/old/lmx", {});
    }
    EXPECT_EQ(got(autostart->renew()), true);
    EXPECT_EQ(read_file(entry),
              AutostartComponent::entry_text("Lumarix", "app.lumarix.lmx", exe, {"--minimized"}));
  }
  const Ran valid = run("desktop-file-validate '" + entry.string() + "'");
  EXPECT_EQ(valid.status, 0) << valid.out;
  EXPECT_NE(run(dex).out.find("Executing command: " + exe + " --minimized\n"), std::string::npos);

  // Switched off by the desktop: left byte for byte, and read as off.
  const std::string on = read_file(entry);
  for (const std::string off : {"Hidden=true\n", "X-GNOME-Autostart-enabled=false\n"}) {
    SCOPED_TRACE(off);
    std::string text = on;
    text.replace(text.find("X-GNOME-Autostart-enabled=true\n"), std::string::npos, off);
    std::ofstream(entry) << text;
    EXPECT_EQ(got(autostart->renew()), false);
    EXPECT_EQ(read_file(entry), text);
    EXPECT_EQ(got(autostart->is_enabled()), false);
    EXPECT_EQ(f.call("main", "plugin:autostart|is_enabled").envelope["value"], false);
  }
  std::ofstream(entry) << (on + "Hidden=true\n");
  ASSERT_EQ(got(autostart->renew()), false);
  EXPECT_EQ(run(dex).out.find("Executing command:"), std::string::npos);

  // Switched on again in the program: the user's new choice.
  ASSERT_EQ(f.call("main", "plugin:autostart|enable").envelope["ok"], true);
  EXPECT_FALSE(AutostartComponent::switched_off(read_file(entry)));
  EXPECT_EQ(got(autostart->is_enabled()), true);
  EXPECT_NE(run(dex).out.find("Executing command: " + exe), std::string::npos);

  // An entry that cannot be read is neither replaced nor read as on.
  fs::remove(entry);
  fs::create_directory(entry);
  auto renewed = autostart->renew();
  ASSERT_FALSE(renewed);
  EXPECT_TRUE(renewed.error().starts_with("cannot read " + entry.string())) << renewed.error();
  EXPECT_FALSE(autostart->is_enabled());
  EXPECT_TRUE(fs::is_directory(entry));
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
