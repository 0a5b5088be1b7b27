/*
 * Builds a throwaway tree of programs and desktop entries, points the XDG data folders and PATH at
 * it, and checks which icon the lookup reports for each program. The environment has to be set
 * before the first lookup, because the folders are read once per process. That is why a single
 * test holds the whole table of cases.
 */
#include "desktop_entries.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

void write(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p) << text;
}

// The temporary stream in write() is closed before chmod runs, so the file is complete when it
// gains its execute bits.
void executable(const fs::path& p) {
  write(p, "#!/bin/sh\n");
  ::chmod(p.c_str(), 0755);
}

// No icon gives nullopt, while an icon that cannot be written as text gives an empty string, so
// the two fail differently against a case. The lookup's result is released here.
std::optional<std::string> icon_of(const std::string& program) {
  GIcon* icon = shell::gtk::program_entry_icon(program);
  if (icon == nullptr) return std::nullopt;
  gchar* text = g_icon_to_string(icon);
  std::string out = text != nullptr ? text : "";
  g_free(text);
  g_object_unref(icon);
  return out;
}

// Every case in one process: GIO reads the application folders once.
TEST(ProgramEntryIcon, FindsTheEntryThatStartsTheProgram) {
  // mkdtemp replaces the X's in this array, so it must be writable.
  char tmpl[] = "/tmp/lmx-entries-XXXXXX";
  const fs::path root = ::mkdtemp(tmpl);
  const fs::path bin = root / "bin";
  executable(bin / "alpha");
  executable(bin / "beta");
  executable(root / "opt" / "gamma");
  // The entry for gamma names the target under opt, so a lookup through this link matches after
  // the link is resolved.
  fs::create_symlink(root / "opt" / "gamma", bin / "gamma-link");
  executable(bin / "orphan");
  write(root / "notes.txt", "not a program");

  const fs::path user = root / "data" / "applications";
  const fs::path system = root / "system" / "applications";
  const std::string entry = "[Desktop Entry]\nType=Application\nName=";
  write(user / "alpha.desktop", entry + "Alpha\nExec=alpha %U\nIcon=alpha-icon\n");
  // A hidden helper of the same program loses to the entry shown in menus.
  write(user / "alpha-setup.desktop",
        entry + "Alpha Setup\nExec=alpha --setup\nIcon=setup-icon\nNoDisplay=true\n");
  // Exec starts sh, so TryExec is what ties this entry to beta.
  write(system / "beta.desktop",
        entry + "Beta\nTryExec=" + (bin / "beta").string() + "\nExec=sh -c beta\nIcon=beta-icon\n");
  write(system / "gamma.desktop",
        entry + "Gamma\nExec=" + (root / "opt" / "gamma").string() + "\nIcon=gamma-icon\n");
  write(system / "noicon.desktop", entry + "Orphan\nExec=orphan\n");

  ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
  ::setenv("XDG_DATA_DIRS", (root / "system").c_str(), 1);
  ::setenv("PATH", (bin.string() + ":/usr/bin:/bin").c_str(), 1);

  struct Case {
    std::string program;
    std::optional<std::string> icon;
  };
  const Case cases[] = {
      {(bin / "alpha").string(), "alpha-icon"},
      {"alpha", "alpha-icon"},  // a bare name, found on the search path
      {(bin / "beta").string(), "beta-icon"},
      {(bin / "gamma-link").string(), "gamma-icon"},  // links resolved
      {(bin / "orphan").string(), std::nullopt},      // its entry has no icon
      {(root / "notes.txt").string(), std::nullopt},
      {(bin / "missing").string(), std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(icon_of(c.program), c.icon) << c.program;
  }
  // EXPECT_EQ lets the test continue after a mismatch, so the tree is still removed.
  fs::remove_all(root);
}

}  // namespace
