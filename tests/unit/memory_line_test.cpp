/*
 * Tests the memory line on made-up process trees: which processes belong to the program, how their
 * memory is summed and trimmed, and when it is measured. ProcFixture writes a folder shaped like
 * /proc, add_tree fills it, and a ProcessSnapshot reads it through the ProcFs that the fixture
 * hands out, so the expected sums follow from the figures in add_tree. One test reads the live
 * /proc instead. The pacing tests leave processes aside and count the rounds of a real thread, so
 * they depend on timing.
 */
#include "lib/memory_line.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app_fixture.hpp"
#include "process_info/processes.hpp"
#include "shell/log.hpp"

namespace {

namespace fs = std::filesystem;

// A folder laid out like /proc; with `children_lists` each process lists
// its children in the file of its first thread, as the kernel does.
struct ProcFixture {
  fake::TempDir dir;
  bool children_lists = true;

  struct Proc {
    int32_t pid;
    std::string exe;  // empty: no readable link
    int32_t parent;
    uint64_t vm_rss_kb = 0;
    std::optional<uint64_t> rss_kb;  // smaps_rollup; none: unreadable
    // Must be at least 100 when rss_kb is set: add writes 100 kB as clean and the rest as dirty,
    // and the unsigned subtraction would wrap below that.
    uint64_t private_kb = 0;
  };

  void write(const fs::path& p, const std::string& text) const {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
  }

  void add(const Proc& p) const {
    const fs::path d = dir.path() / std::to_string(p.pid);
    fs::create_directories(d);
    // The kernel keeps 15 characters of a process name, so WebKitGPUProcess loses its last letter
    // here.
    const std::string comm = p.exe.empty() ? "?" : p.exe.substr(0, 15);
    write(d / "stat", std::to_string(p.pid) + " (" + comm + ") S " + std::to_string(p.parent) +
                          " 1 1 0 -1 4194560");
    write(d / "status", "Name:\t" + comm + "\nVmRSS:\t" + std::to_string(p.vm_rss_kb) + " kB\n");
    if (!p.exe.empty()) fs::create_symlink("/usr/lib/x/" + p.exe, d / "exe");
    if (children_lists) {
      // A process without children still gets an empty list. The parent's list may be created
      // before the parent itself is added, so 5 can come before 12; the order of the calls sets
      // the order of the children.
      list_child(p.pid, std::nullopt);
      if (p.parent > 0) list_child(p.parent, p.pid);
    }
    if (p.rss_kb) {
      write(d / "smaps_rollup",
            "00400000-7ffc0000 ---p 00000000 00:00 0 [rollup]\nRss: " + std::to_string(*p.rss_kb) +
                " kB\nPss: 1 kB\nPrivate_Clean: 100 kB\nPrivate_Dirty: " +
                std::to_string(p.private_kb - 100) + " kB\nSwap: 0 kB\n");
    }
  }

  // Creates the list of `parent`'s children, adding `child` to it.
  void list_child(int32_t parent, std::optional<int32_t> child) const {
    const fs::path list =
        dir.path() / std::to_string(parent) / "task" / std::to_string(parent) / "children";
    fs::create_directories(list.parent_path());
    std::ofstream out(list, std::ios::app);
    if (child) out << *child << ' ';
  }

  [[nodiscard]] lmx::ProcFs fs(std::optional<int32_t> self = 10) const {
    return {dir.path(), self};
  }
};

// 10 is the program; 12 its network helper, which started 5 (listed first);
// 31 carries the program's name; 20 is a program it launched, with a
// helper of its own (21); 30 is another program's helper.
void add_tree(const ProcFixture& p, uint64_t lmx_rss_kb = 40000) {
  p.add({1, "systemd", 0, 9000, std::nullopt});
  p.add({5, "WebKitGPUProcess", 12, 11920, std::nullopt});
  p.add({10, "lmx", 1, 50000, lmx_rss_kb, 20600});
  p.add({12, "WebKitNetworkProcess", 10, 1, 30000, 10000});
  p.add({20, "gedit", 10, 70000, 70000, 70000});
  p.add({21, "WebKitWebProcess", 20, 70000, 70000, 70000});
  p.add({30, "WebKitWebProcess", 1, 70000, 70000, 70000});
  p.add({31, "lmx-helper", 10, 0, 0, 100});
  // With no stat or status in its folder, 40 must be left out even though the list of 10 names it.
  fs::create_directories(p.dir.path() / "40");  // ended while listed
  if (p.children_lists) p.list_child(10, 40);
  fs::create_directories(p.dir.path() / "self");
}

TEST(ProcessTree, HoldsTheProgramAndItsMarkedDescendantsOnly) {
  ProcFixture p;
  add_tree(p);
  lmx::ProcessSnapshot snap(p.fs());
  snap.refresh();
  // The order runs by generation, not by id: 12 and 31 are children of 10, and 5 is a child of 12.
  // Process 21 has a fitting name but is left out, because its parent 20 is not part of the tree.
  EXPECT_EQ(lmx::app_process_ids(snap), (std::vector<int32_t>{10, 12, 31, 5}));
  ASSERT_NE(snap.find(5), nullptr);
  EXPECT_EQ(snap.find(5)->parent, 12);
  EXPECT_EQ(snap.find(1)->parent, std::nullopt);
  EXPECT_EQ(snap.find(40), nullptr);

  lmx::ProcessSnapshot unknown(p.fs(std::nullopt));
  unknown.refresh();
  EXPECT_TRUE(lmx::app_process_ids(unknown).empty());
  EXPECT_EQ(lmx::memory_line_round(unknown), "RAM: ~0 MB / Commit: ~0 MB");
}

TEST(ProcessTree, ReadingOnlyTheOwnDescendantsFindsTheSameTree) {
  for (const bool lists : {true, false}) {
    SCOPED_TRACE(lists ? "lists of children" : "no lists: every process");
    ProcFixture p;
    p.children_lists = lists;
    add_tree(p);
    lmx::ProcessSnapshot snap(p.fs());
    // The predicate decides whether a process is descended into, not whether it is read: gedit
    // gets an entry, but with lists its child 21 does not.
    snap.refresh_descendants([](const lmx::ProcessEntry& e) { return e.name != "gedit"; });
    EXPECT_EQ(lmx::app_process_ids(snap), (std::vector<int32_t>{10, 12, 31, 5}));
    // Another program's helper, and the helper of a program it launched
    // when that program is not descended into, are not even read.
    EXPECT_EQ(snap.find(30) == nullptr, lists);
    EXPECT_EQ(snap.find(21) == nullptr, lists);
    ASSERT_NE(snap.find(20), nullptr);
    EXPECT_EQ(snap.find(5)->parent, 12);
    EXPECT_EQ(snap.find(40), nullptr);
    EXPECT_EQ(lmx::memory_line_round(snap), "RAM: ~80 MB / Commit: ~41 MB");
  }
}

TEST(ProcessTree, AnUnreadableOwnNameMatchesNothing) {
  ProcFixture p;
  // An empty own name, if compared as a prefix, would fit 11 as well; 12 still belongs through its
  // own name.
  p.add({10, "", 1, 1000, std::nullopt});
  p.add({11, "anything", 10, 1000, std::nullopt});
  p.add({12, "WebKitWebProcess", 10, 1000, std::nullopt});
  lmx::ProcessSnapshot snap(p.fs());
  snap.refresh();
  EXPECT_EQ(lmx::app_process_ids(snap), (std::vector<int32_t>{10, 12}));
}

TEST(MemoryLine, SumsTheTreeWithTheSnapshotForUnmeasurableProcesses) {
  ProcFixture p;
  add_tree(p);
  // No refresh comes first, as the round reads the processes itself. The commit sum of 42620 kB is
  // 41.6 MiB and is shown cut to 41. Process 5 has no rollup, so its VmRSS counts in both sums;
  // process 10 has one, so its VmRSS of 50000 is ignored.
  lmx::ProcessSnapshot snap(p.fs());
  // ram: 40000 + 30000 + 0 + 11920 kB = 80 MiB; commit: 20600 + 10000 +
  // 100 + 11920 kB.
  EXPECT_EQ(lmx::memory_line_round(snap), "RAM: ~80 MB / Commit: ~41 MB");
}

TEST(Trim, TheThresholdIsEightyMebibytes) {
  // 80 * 1024 * 1024 is 83886080, which already trims; one byte less is logged as 79 MB because
  // the division rounds down.
  EXPECT_EQ(lmx::decide_trim(83'886'079).trim, false);
  EXPECT_EQ(lmx::decide_trim(83'886'079).log_line,
            "Total working set is 79 MB (< 80 MB). Skipping trim.");
  EXPECT_EQ(lmx::decide_trim(83'886'080).trim, true);
  EXPECT_EQ(lmx::decide_trim(83'886'080).log_line,
            "Completed Working Set Trim for all LMX & WebView2 processes (from 80 MB)");
}

TEST(Trim, EmptiesEveryTreeMemberFromTheThresholdOnAndLogs) {
  shell::set_log_prefix("[LMX] ");
  // With 40000 kB for the program the tree holds 81920 kB, exactly the threshold; one kB less
  // skips the trim.
  for (const auto& [lmx_kb, trims, line] : std::vector<std::tuple<uint64_t, bool, std::string>>{
           {40000, true,
            "[LMX] Completed Working Set Trim for all LMX & WebView2 processes (from 80 MB)\n"},
           {39999, false, "[LMX] Total working set is 79 MB (< 80 MB). Skipping trim.\n"}}) {
    ProcFixture p;
    add_tree(p, lmx_kb);
    std::vector<int32_t> emptied;
    testing::internal::CaptureStdout();
    const auto d = lmx::trim_working_set_with(p.fs(), [&](int32_t pid) { emptied.push_back(pid); });
    EXPECT_EQ(testing::internal::GetCapturedStdout(), line);
    EXPECT_EQ(d.trim, trims);
    EXPECT_EQ(emptied, trims ? (std::vector<int32_t>{10, 12, 31, 5}) : std::vector<int32_t>{});
  }
}

TEST(ProcessNames, TheExecutableNameIsFoundThroughLinkArgumentsOrShortName) {
  ProcFixture p;
  const fs::path root = p.dir.path();
  auto proc = [&](int32_t pid, const std::string& comm, const std::string& cmdline) {
    p.write(root / std::to_string(pid) / "comm", comm + "\n");
    p.write(root / std::to_string(pid) / "cmdline", cmdline);
  };
  fs::create_directories(root / "2");
  // Linux adds this suffix once the executable's file is gone; it has to be cut from the name.
  fs::create_symlink("/opt/app/firefox-esr (deleted)", root / "2" / "exe");
  // The short name is cut to 15 characters, so the full one has to come from the first argument,
  // which ends at the zero byte.
  proc(3, "WebKitWebProces", std::string("/usr/lib/webkit/WebKitWebProcess") + '\0' + "7" + '\0');
  proc(4, "bash", std::string("-bash") + '\0');
  proc(5, "kworker/0:1", "");
  fs::create_directories(root / "7");
  fs::create_symlink("/opt/caf\xe9/t\xffol", root / "7" / "exe");  // Latin-1 file name
  const auto fsys = p.fs();
  EXPECT_EQ(lmx::process_executable_name(fsys, 2), "firefox-esr");
  EXPECT_EQ(lmx::process_executable_name(fsys, 3), "WebKitWebProcess");
  EXPECT_EQ(lmx::process_executable_name(fsys, 4), "bash");
  EXPECT_EQ(lmx::process_executable_name(fsys, 5), "kworker/0:1");
  EXPECT_EQ(lmx::process_executable_name(fsys, 6), std::nullopt);
  EXPECT_EQ(lmx::process_executable_name(fsys, 7), "t\uFFFDol");
  // A name may itself hold spaces and brackets, so the fields count from the last closing bracket:
  // S is the state, 42 the parent.
  EXPECT_EQ(lmx::parse_stat_parent("7 (a) b) c) S 42 7 7"), 42);
  EXPECT_EQ(lmx::parse_stat_parent("7 (a"), std::nullopt);
}

TEST(ProcessNames, TheLiveSystemKnowsThisProcess) {
  const lmx::ProcFs live;
  EXPECT_EQ(lmx::own_executable_name(live), "lmx_tests");
  auto m = lmx::process_memory_info(live, *live.self_pid());
  ASSERT_TRUE(m.has_value());
  EXPECT_GT(m->working_set, 0u);

  // The kernel's lists of children name a child of this process.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::pause();
    ::_exit(0);
  }
  lmx::ProcessSnapshot snap{live};
  // Returning false keeps the descent from going below the children, yet the children themselves
  // are read.
  snap.refresh_descendants([](const lmx::ProcessEntry&) { return false; });
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  // Checked once the child is killed and reaped, so that a failure leaves no process behind.
  ASSERT_NE(snap.find(child), nullptr);
  EXPECT_EQ(snap.find(child)->parent, *live.self_pid());
  EXPECT_NE(snap.find(*live.self_pid()), nullptr);
}

}  // namespace

namespace pacing {

using namespace std::chrono_literals;

// The memory line's rounds as its thread runs them, counted, with a 1 ms
// interval: a line that polled while nobody looks would count hundreds of
// rounds in `quiet`.
struct PacedRounds {
  lmx::MemoryLinePacer pacer{1ms};
  std::atomic<unsigned> rounds{0};
  // Declared last because the thread starts at once and uses the pacer and the counter. It also
  // holds `this`, so the object must not be copied.
  std::thread thread{[this] { lmx::run_memory_rounds(pacer, [this] { ++rounds; }); }};

  PacedRounds() = default;
  PacedRounds(const PacedRounds&) = delete;
  PacedRounds& operator=(const PacedRounds&) = delete;
  ~PacedRounds() {
    // Has to come before the join, which waits for run_memory_rounds to return.
    pacer.stop();
    thread.join();
  }

  // Has no time limit, so `n` must be a count the pacer is sure to reach.
  void wait_for(unsigned n) const {
    while (rounds.load() < n) std::this_thread::sleep_for(1ms);
  }
  // The rounds run over a while in which nothing changes.
  [[nodiscard]] unsigned quiet() const {
    const unsigned before = rounds.load();
    std::this_thread::sleep_for(150ms);
    return rounds.load() - before;
  }
};

TEST(MemoryLinePacing, HiddenItMeasuresOnceAtStartThenOnlyWhenTheMenuIsAboutToOpen) {
  PacedRounds r;
  r.wait_for(1);
  EXPECT_EQ(r.quiet(), 0u);
  // "About to show" then "opened" for one opening, then "closed": one
  // round at once, none once closed.
  r.pacer.set_menu_shown(true);
  r.pacer.set_menu_shown(true);
  r.pacer.set_menu_shown(false);
  // The opening still earns its round when the menu has closed before the thread gets to it.
  // Another round may be under way by then, so the first quiet spell allows one and the second
  // none.
  r.wait_for(2);
  EXPECT_LE(r.quiet(), 1u);
  EXPECT_EQ(r.quiet(), 0u);
}

TEST(MemoryLinePacing, ItPollsWhileTheWindowOrTheMenuIsShownAndStopsWhenBothAreHidden) {
  for (const bool window : {true, false}) {
    SCOPED_TRACE(window ? "window" : "menu");
    PacedRounds r;
    r.wait_for(1);
    if (window) {
      r.pacer.set_window_shown(true);
    } else {
      r.pacer.set_menu_shown(true);
    }
    r.wait_for(4);
    if (window) {
      r.pacer.set_window_shown(false);
    } else {
      r.pacer.set_menu_shown(false);
    }
    EXPECT_LE(r.quiet(), 1u);  // a round under way when it hid
    EXPECT_EQ(r.quiet(), 0u);
  }
}

TEST(MemoryLinePacing, AMenuNeverReportedClosedStopsThePollAfterItsRounds) {
  PacedRounds r;
  r.wait_for(1);
  r.pacer.set_menu_shown(true);
  // One round at the start, one at the opening, then kMenuRounds polled ones; the equality below
  // shows that no further round came.
  r.wait_for(1 + 1 + lmx::MemoryLinePacer::kMenuRounds);
  EXPECT_EQ(r.quiet(), 0u);
  EXPECT_EQ(r.rounds.load(), 2 + lmx::MemoryLinePacer::kMenuRounds);
  // The window shown meanwhile keeps the poll going past the menu's rounds.
  r.pacer.set_window_shown(true);
  // The target is worked out once, before the wait, so three new rounds have to come from the
  // window's poll.
  r.wait_for(r.rounds.load() + 3);
}

}  // namespace pacing
