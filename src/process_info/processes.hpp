#pragma once

// A view of the system's processes read from /proc: identifiers, names,
// parents and memory figures. The folder is injectable so tests read a
// fixture instead of the live system.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lmx {

// Reads the files of a /proc-like folder.
class ProcFs {
 public:
  // The live /proc, with the current process as "self".
  ProcFs();
  // A folder laid out like /proc; `self` is the process that counts as the
  // current one (none: not known).
  ProcFs(std::filesystem::path root, std::optional<int32_t> self);

  [[nodiscard]] const std::filesystem::path& root() const { return root_; }
  [[nodiscard]] std::optional<int32_t> self_pid() const { return self_; }
  // Every numeric entry of the folder, in ascending order.
  [[nodiscard]] std::vector<int32_t> pids() const;
  // The text of `<root>/<pid>/<file>`, at most 1 MiB; none when unreadable.
  [[nodiscard]] std::optional<std::string> read(int32_t pid, std::string_view file) const;
  // The target of the link `<root>/<pid>/<file>`; none when unreadable.
  [[nodiscard]] std::optional<std::string> link(int32_t pid, std::string_view file) const;
  // The children of a process, from the lists the kernel keeps for each of
  // its threads (`<root>/<pid>/task/*/children`); none when the process has
  // no such list (a kernel built without it, a process that ended).
  [[nodiscard]] std::optional<std::vector<int32_t>> children(int32_t pid) const;

 private:
  std::filesystem::path root_;
  std::optional<int32_t> self_;
};

// The executable's file name of a process (for example "gedit"): the base
// name of its executable, else of its first argument when the kernel's
// short name agrees with it, else the kernel's short name, as UTF-8 (bytes
// that are not become U+FFFD). None when the process cannot be read.
std::optional<std::string> process_executable_name(const ProcFs& fs, int32_t pid);

// The executable's file name of the current process.
std::optional<std::string> own_executable_name(const ProcFs& fs);

struct ProcessEntry {
  int32_t pid = 0;
  std::string name;               // executable file name
  std::optional<int32_t> parent;  // none for the roots (parent 0)
  uint64_t working_set = 0;       // resident bytes at the last refresh
};

// Every process of the system at the last refresh.
class ProcessSnapshot {
 public:
  explicit ProcessSnapshot(ProcFs fs) : fs_(std::move(fs)) {}

  // Reads every process again; processes that ended are dropped.
  void refresh();
  // Reads the current process and its descendants only: the children of
  // the current process, and the children of every process read that
  // `descend` accepts, level by level. Costs what the program's own
  // processes cost, not what the system's do. Falls back to reading every
  // process when the kernel keeps no lists of children.
  void refresh_descendants(const std::function<bool(const ProcessEntry&)>& descend);
  [[nodiscard]] std::optional<int32_t> current_pid() const { return fs_.self_pid(); }
  [[nodiscard]] const ProcessEntry* find(int32_t pid) const;
  // In ascending order of identifier.
  [[nodiscard]] const std::vector<ProcessEntry>& processes() const { return entries_; }
  [[nodiscard]] const ProcFs& fs() const { return fs_; }

 private:
  void add(int32_t pid);
  ProcFs fs_;
  std::vector<ProcessEntry> entries_;
  std::map<int32_t, size_t> index_;
};

struct MemoryFigures {
  uint64_t working_set = 0;    // resident bytes (Rss)
  uint64_t private_bytes = 0;  // Private_Clean + Private_Dirty + Swap
};

// The memory figures of one process from its smaps_rollup; none when that
// cannot be read (another user's process, a process that ended).
std::optional<MemoryFigures> process_memory_info(const ProcFs& fs, int32_t pid);

// Parses the "pid (name) state ppid ..." line of a stat file: the parent,
// or none when the line is malformed.
std::optional<int32_t> parse_stat_parent(std::string_view stat);

}  // namespace lmx
