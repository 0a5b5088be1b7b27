#pragma once

// The programs that show a window on the desktop, one entry per window, for
// the editors' pickers: a program widget's target and a tab's process.

#include <string>
#include <string_view>
#include <vector>

#include "process_info/processes.hpp"
#include "shell/desktop.hpp"
#include "shell/json.hpp"

namespace lmx {

// The program's own executable name; its windows are never listed, whatever
// letter case the running file has.
inline constexpr std::string_view kProgramExecutableName = "lmx";

struct RunningApplication {
  std::string process_name;  // the executable's file name, as the shortcut reports it
  std::string title;         // trimmed, never empty
  std::string exe_path;      // the executable's full path, else the process name
  friend bool operator==(const RunningApplication&, const RunningApplication&) = default;
};

// One entry per listed window, in the order given (topmost first). Left out:
// the desktop and panels; windows with a blank title or the title "Settings"
// or "Program Manager"; windows whose process is unknown or cannot be read
// (it may have ended); the program's own windows, by process id and
// by name; and a window whose title equals an earlier entry's while its
// process name (ignoring ASCII case) or path does too.
std::vector<RunningApplication> running_applications(
    const std::vector<shell::DesktopWindow>& windows, const ProcFs& fs);

// [{"process_name", "title", "exe_path"}, ...]
shell::Json running_applications_json(const std::vector<RunningApplication>& apps);

}  // namespace lmx
