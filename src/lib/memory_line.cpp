#include "lib/memory_line.hpp"

#include <malloc.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <set>

#include "lib/tray.hpp"
#include "shell/log.hpp"

namespace lmx {

namespace {

constexpr std::string_view kHelperMarkers[] = {"webkitwebprocess", "webkitnetworkprocess",
                                               "webkitgpuprocess"};

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

uint64_t sat_add(uint64_t a, uint64_t b) { return a > UINT64_MAX - b ? UINT64_MAX : a + b; }

}  // namespace

namespace {

// Whether a process's name marks it as one of the program's own: a web
// engine helper, or a name holding the program's own (lower case, when
// known).
class TreeMarkers {
 public:
  explicit TreeMarkers(std::string own_name) : own_name_(lower(std::move(own_name))) {}

  [[nodiscard]] bool marked(const std::string& name) const {
    const std::string n = lower(name);
    for (auto m : kHelperMarkers) {
      if (n.find(m) != std::string::npos) return true;
    }
    return !own_name_.empty() && n.find(own_name_) != std::string::npos;
  }

 private:
  std::string own_name_;
};

// Reads the program's own processes: the current one and the descendants
// that the tree can hold (those reached through marked processes).
void refresh_own_tree(ProcessSnapshot& snapshot) {
  const auto self = snapshot.current_pid();
  const TreeMarkers markers(self ? process_executable_name(snapshot.fs(), *self).value_or("")
                                 : std::string());
  snapshot.refresh_descendants(
      [&markers](const ProcessEntry& p) { return markers.marked(p.name); });
}

}  // namespace

std::vector<int32_t> app_process_ids(const ProcessSnapshot& snapshot) {
  const auto self = snapshot.current_pid();
  if (!self) return {};
  std::vector<int32_t> tree{*self};
  std::set<int32_t> members{*self};
  const ProcessEntry* own = snapshot.find(*self);
  const TreeMarkers markers(own != nullptr ? own->name : std::string());

  // Passes until nothing is added: a helper may be listed before the
  // process that started it.
  bool added = true;
  while (added) {
    added = false;
    for (const auto& p : snapshot.processes()) {
      if (members.contains(p.pid) || !p.parent || !members.contains(*p.parent)) continue;
      if (!markers.marked(p.name)) continue;
      members.insert(p.pid);
      tree.push_back(p.pid);
      added = true;
    }
  }
  return tree;
}

MemoryTotals measure_tree(const ProcessSnapshot& snapshot, const std::vector<int32_t>& tree) {
  MemoryTotals t;
  for (const int32_t pid : tree) {
    if (auto m = process_memory_info(snapshot.fs(), pid)) {
      t.ram = sat_add(t.ram, m->working_set);
      t.commit = sat_add(t.commit, m->private_bytes);
    } else if (const auto* p = snapshot.find(pid)) {
      t.ram = sat_add(t.ram, p->working_set);
      t.commit = sat_add(t.commit, p->working_set);
    }
  }
  return t;
}

std::string memory_line_text(const MemoryTotals& totals) {
  return "RAM: ~" + std::to_string(totals.ram >> 20) + " MB / Commit: ~" +
         std::to_string(totals.commit >> 20) + " MB";
}

TrimDecision decide_trim(uint64_t total) {
  const std::string mb = std::to_string(total >> 20);
  if (total >= kTrimThreshold) {
    return {true,
            "Completed Working Set Trim for all LMX & WebView2 processes (from " + mb + " MB)"};
  }
  return {false, "Total working set is " + mb + " MB (< 80 MB). Skipping trim."};
}

namespace {

// Pages out the private and file-backed mappings of another process.
// Needs a kernel with process_madvise and the right to advise that
// process; anything else is silently skipped.
void page_out(int32_t pid) {
#if defined(SYS_pidfd_open) && defined(SYS_process_madvise) && defined(MADV_PAGEOUT)
  const ProcFs fs;
  auto maps = fs.read(pid, "maps");
  if (!maps) return;
  std::vector<iovec> ranges;
  size_t pos = 0;
  while (pos < maps->size()) {
    const size_t end = std::min(maps->find('\n', pos), maps->size());
    std::string_view line(maps->data() + pos, end - pos);
    pos = end + 1;
    // "start-end perms offset dev inode [name]"; the kernel's special
    // mappings ([vvar], [vdso], [vsyscall]) cannot be paged out.
    if (line.find("[v") != std::string_view::npos) continue;
    const auto dash = line.find('-');
    const auto space = line.find(' ');
    if (dash == std::string_view::npos || space == std::string_view::npos || dash > space) continue;
    uint64_t start = 0;
    uint64_t stop = 0;
    auto r1 = std::from_chars(line.data(), line.data() + dash, start, 16);
    auto r2 = std::from_chars(line.data() + dash + 1, line.data() + space, stop, 16);
    if (r1.ec != std::errc() || r2.ec != std::errc() || stop <= start) continue;
    // The other process's addresses, as the kernel wants them in an iovec.
    ranges.push_back({reinterpret_cast<void*>(start),  // NOLINT(performance-no-int-to-ptr)
                      static_cast<size_t>(stop - start)});
  }
  if (ranges.empty()) return;
  const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (pidfd < 0) return;
  constexpr size_t kBatch = 512;  // below IOV_MAX
  for (size_t i = 0; i < ranges.size(); i += kBatch) {
    const size_t n = std::min(kBatch, ranges.size() - i);
    const long r = ::syscall(SYS_process_madvise, pidfd, &ranges[i], n, MADV_PAGEOUT, 0);
    if (r < 0 && (errno == EPERM || errno == ENOSYS || errno == ESRCH)) break;
    if (r < 0) {
      // One bad range fails the batch: advise the rest one by one.
      for (size_t k = i; k < i + n; ++k) {
        if (::syscall(SYS_process_madvise, pidfd, &ranges[k], 1, MADV_PAGEOUT, 0) < 0 &&
            (errno == EPERM || errno == ESRCH)) {
          break;
        }
      }
    }
  }
  ::close(pidfd);
#else
  (void)pid;
#endif
}

}  // namespace

void empty_working_set(int32_t pid) {
  if (pid == static_cast<int32_t>(::getpid())) {
    ::malloc_trim(0);
    return;
  }
  page_out(pid);
}

TrimDecision trim_working_set_with(const ProcFs& fs, const std::function<void(int32_t)>& empty) {
  ProcessSnapshot snapshot(fs);
  refresh_own_tree(snapshot);
  const auto tree = app_process_ids(snapshot);
  uint64_t total = 0;
  for (const int32_t pid : tree) {
    if (auto m = process_memory_info(fs, pid)) {
      total = sat_add(total, m->working_set);
    } else if (const auto* p = snapshot.find(pid)) {
      total = sat_add(total, p->working_set);
    }
  }
  auto decision = decide_trim(total);
  if (decision.trim) {
    for (const int32_t pid : tree) empty(pid);
  }
  shell::log_out(decision.log_line);
  return decision;
}

std::string memory_line_round(ProcessSnapshot& snapshot) {
  refresh_own_tree(snapshot);
  return memory_line_text(measure_tree(snapshot, app_process_ids(snapshot)));
}

void MemoryLinePacer::changed(bool round_now) {
  if (round_now) round_due_ = true;
  ++changes_;
  cv_.notify_all();
}

void MemoryLinePacer::set_window_shown(bool shown) {
  const std::lock_guard lock(mutex_);
  if (shown == window_shown_) return;
  window_shown_ = shown;
  changed(shown);
}

void MemoryLinePacer::set_menu_shown(bool shown) {
  const std::lock_guard lock(mutex_);
  // "About to show" and "opened" both come for one opening: one round.
  const bool opening = shown && menu_rounds_ == 0;
  menu_rounds_ = shown ? kMenuRounds : 0;
  changed(opening);
}

void MemoryLinePacer::stop() {
  const std::lock_guard lock(mutex_);
  stopped_ = true;
  changed(false);
}

bool MemoryLinePacer::wait_for_round() {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (stopped_) return false;
    if (round_due_) {
      round_due_ = false;
      return true;
    }
    const uint64_t seen = changes_;
    const auto woken = [this, seen] { return changes_ != seen; };
    if (!watched()) {
      // Nobody looks: sleep until something changes.
      cv_.wait(lock, woken);
      continue;
    }
    if (!cv_.wait_for(lock, interval_, woken)) {
      if (menu_rounds_ > 0) --menu_rounds_;
      return true;
    }
  }
}

void run_memory_rounds(MemoryLinePacer& pacer, const std::function<void()>& round) {
  while (pacer.wait_for_round()) round();
}

// The thread owns its share of the handle and the pacer for its whole life.
void run_memory_display(
    std::shared_ptr<TrayHandle> tray,          // NOLINT(performance-unnecessary-value-param)
    std::shared_ptr<MemoryLinePacer> pacer) {  // NOLINT(performance-unnecessary-value-param)
  ProcessSnapshot snapshot{ProcFs()};
  run_memory_rounds(*pacer, [&] { tray->set_memory_text(memory_line_round(snapshot)); });
}

}  // namespace lmx
