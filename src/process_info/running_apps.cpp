/*
 * Turns the desktop's window list into the applications to show, with a process name, title and
 * executable path for each. Every window passes the cheap tests on its own data first, and only
 * then is its process looked up through ProcFs. What remains is compared with the entries already
 * accepted, so the result keeps the window order and the first of any duplicates.
 */
#include "process_info/running_apps.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#include "shell/text.hpp"

namespace lmx {
namespace {

// `text` (valid UTF-8) without Unicode white space at either end.
std::string trim_unicode(std::string_view text) {
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  // ICU's macros index with int32_t, so the length is capped to fit.
  const auto length = static_cast<int32_t>(std::min<size_t>(text.size(), INT32_MAX));
  int32_t begin = 0;
  while (begin < length) {
    int32_t next = begin;
    UChar32 c = 0;
    U8_NEXT(s, next, length, c);
    // ICU gives a negative value for malformed bytes, which ends the trimming. begin moves only
    // once the character is known to be white space.
    if (c < 0 || u_isUWhiteSpace(c) == 0) break;
    begin = next;
  }
  int32_t end = length;
  while (end > begin) {
    int32_t prev = end;
    UChar32 c = 0;
    U8_PREV(s, begin, prev, c);
    if (c < 0 || u_isUWhiteSpace(c) == 0) break;
    end = prev;
  }
  return std::string(text.substr(static_cast<size_t>(begin), static_cast<size_t>(end - begin)));
}

// Folds A to Z only; other bytes, including those of accented letters, must match exactly.
bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return lower(x) == lower(y); });
}

// The full path of the process's executable, when it can be read.
std::optional<std::string> executable_path(const ProcFs& fs, int32_t pid) {
  auto exe = fs.link(pid, "exe");
  if (!exe || exe->empty()) return std::nullopt;
  constexpr std::string_view kDeleted = " (deleted)";
  if (exe->ends_with(kDeleted)) exe->resize(exe->size() - kDeleted.size());
  return exe;
}

// A sandboxed package (Flatpak) runs a file whose path means nothing
// outside its sandbox.
bool runs_in_sandbox(const ProcFs& fs, int32_t pid) {
  std::error_code ec;
  return std::filesystem::exists(fs.root() / std::to_string(pid) / "root" / ".flatpak-info", ec);
}

bool is_settings_title(std::string_view title) {
  return title == "Settings" || title == "Program Manager";
}

}  // namespace

std::vector<RunningApplication> running_applications(
    const std::vector<shell::DesktopWindow>& windows, const ProcFs& fs) {
  std::vector<RunningApplication> out;
  const std::optional<int32_t> own_pid = fs.self_pid();
  for (const auto& window : windows) {
    if (window.desktop_or_dock) continue;
    std::string title = trim_unicode(shell::lossy_utf8(window.title));
    if (title.empty() || is_settings_title(title)) continue;
    // When the current process isn't known, own_pid is empty and equals no window's pid, so this
    // excludes nothing.
    if (!window.pid || *window.pid <= 0 || window.pid == own_pid) continue;
    const int32_t pid = *window.pid;
    auto name = process_executable_name(fs, pid);
    if (!name || name->empty()) continue;  // ended, or nothing of it can be read
    std::string process_name = shell::lossy_utf8(*name);
    // Also leaves out other running instances of this program, which have a different pid.
    if (equals_ignoring_ascii_case(process_name, kProgramExecutableName)) continue;
    auto path = executable_path(fs, pid);
    // Falls back to the process name when the path is unreadable or belongs to a sandbox.
    std::string exe_path =
        path && !runs_in_sandbox(fs, pid) ? shell::lossy_utf8(*path) : process_name;
    // The title must match exactly, along with the name or the path: "Notes" from "Editor" and
    // from "editor" is one entry, while two differently titled windows of one program are two.
    const bool duplicate = std::any_of(out.begin(), out.end(), [&](const RunningApplication& a) {
      return a.title == title &&
             (equals_ignoring_ascii_case(a.process_name, process_name) || a.exe_path == exe_path);
    });
    if (duplicate) continue;
    out.push_back({std::move(process_name), std::move(title), std::move(exe_path)});
  }
  return out;
}

shell::Json running_applications_json(const std::vector<RunningApplication>& apps) {
  shell::Json list = shell::Json::array();
  for (const auto& a : apps) {
    list.push_back(
        {{"process_name", a.process_name}, {"title", a.title}, {"exe_path", a.exe_path}});
  }
  return list;
}

}  // namespace lmx
