#include "process_info/running_apps.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using lmx::RunningApplication;
using shell::DesktopWindow;

// A folder laid out like /proc, in which process 10 is the program itself.
struct ProcFixture {
  fake::TempDir dir;

  void write(const fs::path& p, const std::string& text) const {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
  }
  // A process running `exe`; with `readable_exe` false its link cannot be
  // read (another user's process) and only comm and cmdline tell its name.
  void add(int32_t pid, const std::string& exe, bool readable_exe = true) const {
    const fs::path d = dir.path() / std::to_string(pid);
    fs::create_directories(d);
    const std::string name = exe.substr(exe.rfind('/') + 1);
    write(d / "comm", name.substr(0, 15) + "\n");
    write(d / "cmdline", exe + std::string(1, '\0') + "--flag" + std::string(1, '\0'));
    if (readable_exe) fs::create_symlink(exe, d / "exe");
  }
  void sandbox(int32_t pid) const {
    write(dir.path() / std::to_string(pid) / "root" / ".flatpak-info", "[Application]\n");
  }
  [[nodiscard]] lmx::ProcFs procfs() const { return {dir.path(), 10}; }
};

DesktopWindow win(std::optional<int32_t> pid, std::string title, bool desktop_or_dock = false) {
  return {pid, std::move(title), desktop_or_dock};
}

std::vector<RunningApplication> list(const ProcFixture& p, const std::vector<DesktopWindow>& w) {
  return lmx::running_applications(w, p.procfs());
}

TEST(RunningApplications, ListsOtherProgramsTopmostFirstLeavingOutTheProgramsOwn) {
  ProcFixture p;
  p.add(10, "/opt/lumarix/lmx-renamed");  // the program, under another name
  p.add(20, "/usr/bin/gedit");
  p.add(30, "/usr/lib/firefox/firefox");
  p.add(40, "/opt/other/LMX");  // another copy of the program
  p.add(50, "/usr/bin/xterm", /*readable_exe=*/false);
  p.add(60, "/app/bin/org.example.Viewer");
  p.sandbox(60);
  p.add(70, "/usr/bin/old-tool (deleted)");
  const auto apps = list(p, {
                                win(30, "Mozilla Firefox"),
                                win(10, "Lumarix"),
                                win(20, "  notes.txt - gedit\t"),
                                win(40, "Lumarix"),
                                win(50, "xterm"),
                                win(60, "Viewer"),
                                win(70, "Old Tool"),
                                win(20, "todo.txt - gedit"),
                            });
  const std::vector<RunningApplication> expected{
      {"firefox", "Mozilla Firefox", "/usr/lib/firefox/firefox"},
      {"gedit", "notes.txt - gedit", "/usr/bin/gedit"},
      {"xterm", "xterm", "xterm"},  // its path cannot be read: the name stands in
      {"org.example.Viewer", "Viewer", "org.example.Viewer"},
      {"old-tool", "Old Tool", "/usr/bin/old-tool"},
      {"gedit", "todo.txt - gedit", "/usr/bin/gedit"},
  };
  EXPECT_EQ(apps, expected);
}

TEST(RunningApplications, SkipsWindowsThatNameNoUsableProcessOrTitle) {
  ProcFixture p;
  p.add(20, "/usr/bin/gedit");
  const auto apps = list(p, {
                                win(std::nullopt, "No process"),
                                win(0, "Process zero"),
                                win(99, "Ended meanwhile"),
                                win(20, "   "),
                                win(20, ""),
                                win(20, " Settings "),
                                win(20, "Program Manager"),
                                win(20, "Desktop", /*desktop_or_dock=*/true),
                                win(20, "settings"),
                            });
  EXPECT_EQ(apps, (std::vector<RunningApplication>{{"gedit", "settings", "/usr/bin/gedit"}}));
}

TEST(RunningApplications, KeepsOneEntryPerProgramAndTitle) {
  ProcFixture p;
  p.add(20, "/usr/bin/gedit");
  p.add(21, "/usr/bin/gedit");
  p.add(22, "/home/me/bin/GEDIT");
  p.add(30, "/usr/bin/evince");
  const auto apps = list(p, {
                                win(20, "notes"),
                                win(21, "notes"),  // same program, same title
                                win(22, "notes"),  // the name differs only in case
                                win(30, "notes"),  // another program may share the title
                                win(21, "notes 2"),
                            });
  const std::vector<RunningApplication> expected{
      {"gedit", "notes", "/usr/bin/gedit"},
      {"evince", "notes", "/usr/bin/evince"},
      {"gedit", "notes 2", "/usr/bin/gedit"},
  };
  EXPECT_EQ(apps, expected);
}

TEST(RunningApplications, TurnsBrokenTextIntoValidUtf8) {
  ProcFixture p;
  p.add(20,
        "/usr/bin/t\xff"
        "ool");
  const auto apps = list(p, {win(20, "caf\xc3 \xe2\x80\x83")});
  ASSERT_EQ(apps.size(), 1U);
  EXPECT_EQ(apps[0].title, "caf\xEF\xBF\xBD");  // the em space at the end is trimmed
  EXPECT_EQ(apps[0].process_name, "t\xEF\xBF\xBDool");
  // The list always reaches the page: its JSON text can be written.
  EXPECT_NO_THROW((void)lmx::running_applications_json(apps).dump());
}

// The command reads the live system: the test's own process stands for the
// program, its parent for another program.
TEST(RunningApplications, ReachesThePageAsTheCommandsResult) {
  const int32_t parent = ::getppid();
  fake::AppFixture f(fake::program_builder(), {"lmx"}, [parent](fake::AppFixture& fx) {
    fx.platform->desktop_windows = {win(::getpid(), "Lumarix"), win(std::nullopt, "xmessage"),
                                    win(parent, "Terminal")};
  });
  const auto r = f.call("main", "get_running_applications");
  ASSERT_TRUE(r.done);
  const auto name = lmx::process_executable_name(lmx::ProcFs(), parent);
  ASSERT_TRUE(name.has_value());
  ASSERT_EQ(r.envelope["ok"], true);
  ASSERT_EQ(r.envelope["value"].size(), 1U);
  EXPECT_EQ(r.envelope["value"][0]["process_name"], *name);
  EXPECT_EQ(r.envelope["value"][0]["title"], "Terminal");
}

}  // namespace
