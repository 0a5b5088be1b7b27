#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>

#include "shell/components/global_shortcut.hpp"
#include "shell/components/store.hpp"
#include "shell/files.hpp"

namespace shell {
namespace fs = std::filesystem;

namespace {

// The characters that make an Exec argument need quotes.
bool needs_quotes(const std::string& arg) {
  if (arg.empty()) return true;
  return arg.find_first_of(" \t\n\"'\\><~|&;$*?#()`") != std::string::npos;
}

// One argument of an Exec line, written as a desktop-entry string value.
// Inside quotes, '"', '`', '$' and '\' take a backslash; '%' is always
// doubled (it introduces field codes). The string-value escapes (a
// backslash doubled, line breaks and tabs as \n, \t, \r) apply on top, so a
// literal backslash in a quoted argument ends up as four.
std::string exec_arg(const std::string& arg, bool always_quote) {
  const bool quote = always_quote || needs_quotes(arg);
  std::string exec;  // the argument as the Exec parser sees it
  if (quote) exec.push_back('"');
  for (char c : arg) {
    if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) exec.push_back('\\');
    if (c == '%') exec.push_back('%');
    exec.push_back(c);
  }
  if (quote) exec.push_back('"');
  std::string out;
  for (char c : exec) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

// A one-line string value: line breaks cannot be part of it.
std::string plain_value(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else if (c == '\t')
      out += "\\t";
    else
      out.push_back(c);
  }
  return out;
}

// $XDG_CONFIG_HOME (absolute values only), else ~/.config.
fs::path config_home() {
  const char* v = std::getenv("XDG_CONFIG_HOME");
  if (v != nullptr && v[0] == '/') return v;
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/') return {};
  return fs::path(home) / ".config";
}

// The running program's file. A program replaced on disk while it runs
// reads as "<path> (deleted)"; the entry then names the new file at the
// same place.
Result<std::string> current_executable() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return err("cannot find the program's own file: " + ec.message());
  std::string s = exe.string();
  constexpr std::string_view kDeleted = " (deleted)";
  if (s.ends_with(kDeleted) && !fs::exists(exe, ec)) {
    const std::string stripped = s.substr(0, s.size() - kDeleted.size());
    if (fs::exists(stripped, ec)) s = stripped;
  }
  return s;
}

constexpr const char* kNoConfigHome =
    "no configuration folder is known (neither XDG_CONFIG_HOME nor HOME is set)";

// An autostart entry is a few hundred bytes; anything far larger is not one.
constexpr size_t kMaxEntryBytes = size_t{64} * 1024;

std::string_view trimmed(std::string_view s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

// A desktop-entry boolean as GLib's key files read it.
bool is_true(std::string_view v) { return v == "true" || v == "1"; }
bool is_false(std::string_view v) { return v == "false" || v == "0"; }

// The entry's text; none when there is no entry.
Result<std::optional<std::string>> read_entry(const std::string& path) {
  auto text = read_regular_file(path, kMaxEntryBytes);
  if (!text) return err("cannot read " + path + ": " + text.error());
  return text;
}

}  // namespace

std::string AutostartComponent::entry_text(const std::string& name, const std::string& icon,
                                           const std::string& executable,
                                           const std::vector<std::string>& args) {
  std::string exec = exec_arg(executable, true);
  for (const auto& a : args) {
    exec += ' ';
    exec += exec_arg(a, false);
  }
  std::ostringstream out;
  out << "[Desktop Entry]\n"
      << "Type=Application\n"
      << "Version=1.0\n"
      << "Name=" << plain_value(name) << "\n"
      << "Icon=" << plain_value(icon) << "\n"
      << "Exec=" << exec << "\n"
      << "Terminal=false\n"
      << "X-GNOME-Autostart-enabled=true\n";
  return out.str();
}

bool AutostartComponent::switched_off(std::string_view text) {
  bool in_entry = false;
  while (!text.empty()) {
    const auto end = text.find('\n');
    const std::string_view line = trimmed(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (line.starts_with('[')) {
      in_entry = line == "[Desktop Entry]";
      continue;
    }
    const auto eq = line.find('=');
    if (!in_entry || eq == std::string_view::npos) continue;
    const std::string_view key = trimmed(line.substr(0, eq));
    const std::string_view value = trimmed(line.substr(eq + 1));
    if (key == "Hidden" && is_true(value)) return true;
    if (key == "X-GNOME-Autostart-enabled" && is_false(value)) return true;
  }
  return false;
}

Result<void> AutostartComponent::init(App& app) {
  const AppConfig& config = app.config();
  name_ = config.product_name.empty() ? config.identifier : config.product_name;
  // The name the installed icons carry in the icon theme.
  icon_ = config.identifier;
  const fs::path home = config_home();
  // Without a home folder the operations fail with a clear text.
  if (!home.empty()) entry_ = (home / "autostart" / (config.identifier + ".desktop")).string();
  return {};
}

Result<void> AutostartComponent::enable() {
  if (entry_.empty()) return err(kNoConfigHome);
  auto exe = current_executable();
  if (!exe) return err(exe.error());
  auto written = write_file_atomic(entry_, entry_text(name_, icon_, *exe, args_));
  if (!written) return err("cannot write " + entry_ + ": " + written.error());
  return {};
}

Result<bool> AutostartComponent::renew() {
  if (entry_.empty()) return err(kNoConfigHome);
  auto text = read_entry(entry_);
  if (!text) return err(text.error());
  if (*text && switched_off(**text)) return false;
  auto r = enable();
  if (!r) return err(r.error());
  return true;
}

Result<void> AutostartComponent::disable() {
  if (entry_.empty()) return err(kNoConfigHome);
  if (::unlink(entry_.c_str()) != 0 && errno != ENOENT) {
    return err("cannot remove " + entry_ + ": " + std::strerror(errno));
  }
  return {};
}

Result<bool> AutostartComponent::is_enabled() const {
  if (entry_.empty()) return err(kNoConfigHome);
  auto text = read_entry(entry_);
  if (!text) return err(text.error());
  return *text && !switched_off(**text);
}

bool AutostartComponent::handle(std::string_view op, Invoke& call) {
  const auto& reply = call.reply;
  if (op == "enable") {
    auto r = enable();
    if (!r) return reply.reject(r.error()), true;
    return reply.resolve(nullptr), true;
  }
  if (op == "disable") {
    auto r = disable();
    if (!r) return reply.reject(r.error()), true;
    return reply.resolve(nullptr), true;
  }
  if (op == "is_enabled") {
    auto r = is_enabled();
    if (!r) return reply.reject(r.error()), true;
    return reply.resolve(*r), true;
  }
  return false;
}

}  // namespace shell
