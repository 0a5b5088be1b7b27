#pragma once

// The program's process tree (the host and the web engine's helper
// processes it started), its memory figures for the tray's memory line,
// and the trim of its working sets.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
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

// When the memory line is measured. Nobody sees the line while the window
// and the tray's menu are hidden, so the line sleeps then: it is measured
// once at start, at once when the menu is about to open or the window
// shows, and every interval only while the window or the menu is shown.
// A menu whose closing is never reported counts as shown for
// kMenuRounds rounds. Thread-safe.
class MemoryLinePacer {
 public:
  static constexpr unsigned kMenuRounds = 12;
  explicit MemoryLinePacer(std::chrono::milliseconds interval = std::chrono::seconds(5))
      : interval_(interval) {}

  void set_window_shown(bool shown);
  void set_menu_shown(bool shown);
  // Ends wait_for_round for good (it returns false from then on).
  void stop();
  // Blocks until the next round is due: true, or false once stopped.
  bool wait_for_round();

 private:
  [[nodiscard]] bool watched() const { return window_shown_ || menu_rounds_ > 0; }
  void changed(bool round_now);

  const std::chrono::milliseconds interval_;
  std::mutex mutex_;
  std::condition_variable cv_;
  bool round_due_ = true;  // the first figure, at start
  bool window_shown_ = false;
  unsigned menu_rounds_ = 0;
  bool stopped_ = false;
  uint64_t changes_ = 0;
};

// The memory-line thread's body: measures the tree whenever `pacer` says
// and sets the memory item of `tray`, until the pacer stops.
void run_memory_display(std::shared_ptr<TrayHandle> tray, std::shared_ptr<MemoryLinePacer> pacer);

// Runs `round` whenever `pacer` says, until it stops.
void run_memory_rounds(MemoryLinePacer& pacer, const std::function<void()>& round);

// One round of the memory line: reads the program's own processes into
// `snapshot` and returns the text.
std::string memory_line_round(ProcessSnapshot& snapshot);

}  // namespace lmx
