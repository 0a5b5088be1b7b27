/*
 * Reads process facts from a /proc-like tree and turns them into names, parents, children and
 * memory figures. ProcFs does the file access and reports an unreadable file as none, since a
 * process can end between two reads; the parsers work on the text it returns. ProcessSnapshot
 * builds on both: either refresh clears the entries and the pid index, then fills them through
 * add. Pointers from find point into the entries, so they don't outlast the next refresh.
 */
#include "process_info/processes.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <system_error>

#include "shell/json_text.hpp"

namespace lmx {

namespace fs = std::filesystem;

namespace {

constexpr size_t kMaxRead = 1 << 20;

// The whole string must be a positive number: "123" gives 123, while "12a", "0" and "self" give
// none. Ten characters fit the largest int32_t, 2147483647; a larger ten-digit value fails in
// from_chars.
std::optional<int32_t> parse_pid(std::string_view s) {
  if (s.empty() || s.size() > 10) return std::nullopt;
  int32_t v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size() || v <= 0) return std::nullopt;
  return v;
}

std::string base_name(std::string_view path) {
  const auto slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// The value in kB of "<key>: <n> kB" in a status or smaps file, in bytes.
std::optional<uint64_t> kb_field(std::string_view text, std::string_view key) {
  size_t pos = 0;
  while (pos < text.size()) {
    // The clamp lets a last line without a newline be read too.
    const size_t end = std::min(text.find('\n', pos), text.size());
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    // Requiring the colon right after the key keeps "Swap" from matching a "SwapPss:" line.
    if (line.size() <= key.size() || line.substr(0, key.size()) != key || line[key.size()] != ':') {
      continue;
    }
    line.remove_prefix(key.size() + 1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    uint64_t kb = 0;
    auto [p, ec] = std::from_chars(line.data(), line.data() + line.size(), kb);
    // Parsing stops at the first non-digit, so the unit is left unread: "VmRSS:  2048 kB" gives
    // 2048, returned as 2097152 bytes.
    if (ec != std::errc() || p == line.data()) return std::nullopt;
    // A figure too large for bytes saturates instead of wrapping to a small one.
    if (kb > UINT64_MAX / 1024) return UINT64_MAX;
    return kb * 1024;
  }
  return std::nullopt;
}

// Compares against UINT64_MAX - b because a + b could already have wrapped.
uint64_t sat_add(uint64_t a, uint64_t b) { return a > UINT64_MAX - b ? UINT64_MAX : a + b; }

}  // namespace

ProcFs::ProcFs() : root_("/proc"), self_(static_cast<int32_t>(::getpid())) {}

ProcFs::ProcFs(fs::path root, std::optional<int32_t> self) : root_(std::move(root)), self_(self) {}

std::vector<int32_t> ProcFs::pids() const {
  std::vector<int32_t> out;
  std::error_code ec;
  for (fs::directory_iterator it(root_, ec), end; !ec && it != end; it.increment(ec)) {
    if (auto pid = parse_pid(it->path().filename().string())) out.push_back(*pid);
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::optional<std::string> ProcFs::read(int32_t pid, std::string_view file) const {
  const fs::path p = root_ / std::to_string(pid) / file;
  const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return std::nullopt;
  std::string out;
  char buf[4096];
  bool failed = false;
  while (out.size() < kMaxRead) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      failed = true;
      break;
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  // Text read before an error is dropped, so a parser doesn't take a partial file for a whole one.
  if (failed) return std::nullopt;
  return out;
}

std::optional<std::string> ProcFs::link(int32_t pid, std::string_view file) const {
  std::error_code ec;
  auto target = fs::read_symlink(root_ / std::to_string(pid) / file, ec);
  if (ec) return std::nullopt;
  return target.string();
}

std::optional<std::vector<int32_t>> ProcFs::children(int32_t pid) const {
  std::error_code ec;
  fs::directory_iterator it(root_ / std::to_string(pid) / "task", ec);
  if (ec) return std::nullopt;
  std::vector<int32_t> out;
  // Tells a process without children, which gives an empty list, from one with no readable list,
  // which gives none and makes refresh_descendants read everything.
  bool listed = false;
  for (fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
    const auto tid = parse_pid(it->path().filename().string());
    if (!tid) continue;
    auto text = read(pid, "task/" + std::to_string(*tid) + "/children");
    if (!text) continue;  // the thread ended meanwhile
    listed = true;
    std::string_view rest(*text);
    while (!rest.empty()) {
      const auto sp = std::min(rest.find_first_of(" \n"), rest.size());
      if (auto child = parse_pid(rest.substr(0, sp))) out.push_back(*child);
      // Drops the number and its separator, clamped for a last number without one: "12 34 " yields
      // 12, then 34, then ends.
      rest.remove_prefix(std::min(sp + 1, rest.size()));
    }
  }
  if (!listed) return std::nullopt;
  // Each thread has its own list, so they are merged into one ascending list without repeats.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// For "7 (a) b) S 1 0" the text after the last parenthesis is " S 1 0": S is skipped as the state
// and 1 is the parent. A parent of 0 is returned as such; add turns it into none.
std::optional<int32_t> parse_stat_parent(std::string_view stat) {
  // The name may hold blanks and parentheses: the fields go on after the
  // last closing parenthesis.
  const auto close = stat.rfind(')');
  if (close == std::string_view::npos) return std::nullopt;
  std::string_view rest = stat.substr(close + 1);
  // " S ppid ..."
  auto next = [&rest]() -> std::string_view {
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    const auto sp = std::min(rest.find(' '), rest.size());
    auto field = rest.substr(0, sp);
    rest.remove_prefix(sp);
    return field;
  };
  if (next().empty()) return std::nullopt;  // state
  const auto ppid = next();
  int32_t v = 0;
  auto [p, ec] = std::from_chars(ppid.data(), ppid.data() + ppid.size(), v);
  if (ec != std::errc() || p != ppid.data() + ppid.size() || v < 0) return std::nullopt;
  return v;
}

namespace {

std::optional<std::string> raw_executable_name(const ProcFs& fs, int32_t pid) {
  if (auto exe = fs.link(pid, "exe")) {
    std::string path = *exe;
    constexpr std::string_view kDeleted = " (deleted)";
    // Linux appends this suffix to the link's target once the executable's file has been removed,
    // for instance by an upgrade while it runs.
    if (path.ends_with(kDeleted)) path.resize(path.size() - kDeleted.size());
    auto name = base_name(path);
    if (!name.empty()) return name;
  }
  std::string comm = fs.read(pid, "comm").value_or("");
  if (!comm.empty() && comm.back() == '\n') comm.pop_back();
  // The kernel's short name is cut at 15 bytes: the first argument gives
  // the whole name when it starts the same way.
  if (auto cmdline = fs.read(pid, "cmdline")) {
    // The arguments are separated by NUL bytes, so c_str() ends at the first one.
    const std::string_view argv0(cmdline->c_str());
    auto name = base_name(argv0);
    // With the short name "gnome-terminal-" and the argument "/usr/libexec/gnome-terminal-server",
    // this gives "gnome-terminal-server". An argument that disagrees with the short name is
    // ignored.
    if (!name.empty() && (comm.empty() || name.starts_with(comm))) return name;
  }
  if (comm.empty()) return std::nullopt;
  return comm;
}

}  // namespace

std::optional<std::string> process_executable_name(const ProcFs& fs, int32_t pid) {
  // File names need not be UTF-8; the name goes to the page as text.
  auto name = raw_executable_name(fs, pid);
  if (!name) return std::nullopt;
  return shell::lossy_utf8(*name);
}

std::optional<std::string> own_executable_name(const ProcFs& fs) {
  if (!fs.self_pid()) return std::nullopt;
  return process_executable_name(fs, *fs.self_pid());
}

void ProcessSnapshot::add(int32_t pid) {
  auto stat = fs_.read(pid, "stat");
  // Without a stat file no entry is made; a missing name or status only leaves that field empty or
  // 0.
  if (!stat) return;  // ended meanwhile
  ProcessEntry e;
  e.pid = pid;
  if (auto parent = parse_stat_parent(*stat); parent && *parent > 0) e.parent = parent;
  e.name = process_executable_name(fs_, pid).value_or("");
  if (auto status = fs_.read(pid, "status")) {
    e.working_set = kb_field(*status, "VmRSS").value_or(0);
  }
  // Set before the push, when the size is still the new entry's position.
  index_[pid] = entries_.size();
  entries_.push_back(std::move(e));
}

void ProcessSnapshot::refresh() {
  entries_.clear();
  index_.clear();
  for (const int32_t pid : fs_.pids()) add(pid);
}

void ProcessSnapshot::refresh_descendants(const std::function<bool(const ProcessEntry&)>& descend) {
  entries_.clear();
  index_.clear();
  const auto self = fs_.self_pid();
  if (!self) return;
  auto level = fs_.children(*self);
  // Only a missing list leads to the full read; an empty one means there are no descendants.
  if (!level) {
    refresh();
    return;
  }
  add(*self);
  while (!level->empty()) {
    std::vector<int32_t> next;
    for (const int32_t pid : *level) {
      // A process that started again under a reused identifier could list
      // one already read: read each once.
      if (index_.contains(pid)) continue;
      add(pid);
      const ProcessEntry* e = find(pid);
      // A process that descend refuses keeps its own entry; only its children go unread. The
      // pointer is fetched anew after each add, which may move the entries.
      if (e == nullptr || !descend(*e)) continue;
      if (auto more = fs_.children(pid)) next.insert(next.end(), more->begin(), more->end());
    }
    *level = std::move(next);
  }
  // In ascending order of identifier, as a full refresh gives them.
  std::sort(entries_.begin(), entries_.end(),
            [](const ProcessEntry& a, const ProcessEntry& b) { return a.pid < b.pid; });
  // Sorting moved the entries, so the positions add recorded no longer hold.
  index_.clear();
  for (size_t i = 0; i < entries_.size(); ++i) index_[entries_[i].pid] = i;
}

const ProcessEntry* ProcessSnapshot::find(int32_t pid) const {
  auto it = index_.find(pid);
  return it == index_.end() ? nullptr : &entries_[it->second];
}

std::optional<MemoryFigures> process_memory_info(const ProcFs& fs, int32_t pid) {
  auto text = fs.read(pid, "smaps_rollup");
  if (!text) return std::nullopt;
  auto rss = kb_field(*text, "Rss");
  if (!rss) return std::nullopt;
  MemoryFigures m;
  m.working_set = *rss;
  // Rss is required above, but a missing part here counts as 0.
  m.private_bytes = sat_add(sat_add(kb_field(*text, "Private_Clean").value_or(0),
                                    kb_field(*text, "Private_Dirty").value_or(0)),
                            kb_field(*text, "Swap").value_or(0));
  return m;
}

}  // namespace lmx
