#pragma once

// The program's process tree (the host and the web engine's helper
// processes it started), its memory figures for the tray's memory line,
// and the trim of its working sets.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "process_info/processes.hpp"

namespace lmx {

class TrayHandle;

// Total working set from which a trim empties the working sets (80 MiB).
inline constexpr uint64_t kTrimThreshold = 83'886'080;

// The current process and every descendant reachable through processes of
// the tree whose name marks it as ours: a web engine helper
// ("webkitwebprocess", "webkitnetworkprocess", "webkitgpuprocess") or a
// name that contains the program's own name (lower case). Empty when the
// current process is not known.
std::vector<int32_t> app_process_ids(const ProcessSnapshot& snapshot);

struct MemoryTotals {
  uint64_t ram = 0;     // working sets, bytes
  uint64_t commit = 0;  // private bytes, bytes
};

// Sums the tree's figures; a process that cannot be measured counts with
// the working set the snapshot holds for it, in both sums.
MemoryTotals measure_tree(const ProcessSnapshot& snapshot, const std::vector<int32_t>& tree);

// "RAM: ~{} MB / Commit: ~{} MB", MiB rounded down.
std::string memory_line_text(const MemoryTotals& totals);

// What a trim does for a total working set: whether to empty the working
// sets and the line to log.
struct TrimDecision {
  bool trim = false;
  std::string log_line;  // without the program's log prefix
};
TrimDecision decide_trim(uint64_t total_working_set);

// Empties the working set of one process, best effort: the host's own
// free heap goes back to the system; another process's pages are paged out
// where the kernel allows it. Failures are ignored.
void empty_working_set(int32_t pid);

// The trim command's work over `fs`: measures the tree, empties every
// member's working set through `empty` when the total reaches the
// threshold, logs the line and returns the decision.
TrimDecision trim_working_set_with(const ProcFs& fs, const std::function<void(int32_t)>& empty);

// The memory-line thread's body: every 5 s, measures the tree and sets the
// memory item of `tray`. Never returns.
[[noreturn]] void run_memory_display(std::shared_ptr<TrayHandle> tray);

// One round of the memory line: reads the program's own processes into
// `snapshot` and returns the text.
std::string memory_line_round(ProcessSnapshot& snapshot);

}  // namespace lmx
