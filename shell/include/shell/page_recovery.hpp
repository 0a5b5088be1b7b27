#pragma once

// When a window's page is loaded again after its web process died: at
// once the first time, then after a pause that doubles with each loss that
// follows soon after the one before. The page is given up on only when it
// keeps dying before it could answer at all, reload after reload.

#include <cstdint>

namespace shell {

enum class PageLossReason { Crashed, MemoryLimit };

// One loss of a window's page, and what comes of it.
struct PageLoss {
  PageLossReason reason = PageLossReason::Crashed;
  int in_a_row = 1;       // losses in a row, each soon after the one before
  bool reloading = true;  // false: the page is not loaded again
  int64_t pause_ms = 0;   // before the reload
};

// Platform-free: the caller gives the times (monotonic milliseconds).
class PageRecovery {
 public:
  // The first pause after a loss that follows another; it doubles from
  // there up to the longest.
  static constexpr int64_t kFirstPauseMs = 500;
  static constexpr int64_t kLongestPauseMs = 30000;
  // A loss this long after the one before starts the count again.
  static constexpr int64_t kSettledMs = 60000;
  // Losses in a row of pages that died before they made a call, after
  // which the page is not loaded again.
  static constexpr int kMostSilentLosses = 6;

  // The page died at `now_ms`.
  PageLoss lost(PageLossReason reason, int64_t now_ms);
  // The page made a call: it runs.
  void answered() { answered_ = true; }
  [[nodiscard]] bool given_up() const { return given_up_; }

 private:
  int in_a_row_ = 0;
  int silent_ = 0;  // losses in a row of pages that made no call
  bool answered_ = false;
  bool given_up_ = false;
  int64_t last_loss_ms_ = 0;
};

}  // namespace shell
