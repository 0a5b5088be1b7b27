#include "shell/page_recovery.hpp"

#include <algorithm>

namespace shell {

PageLoss PageRecovery::lost(PageLossReason reason, int64_t now_ms) {
  const bool soon = in_a_row_ > 0 && now_ms - last_loss_ms_ < kSettledMs;
  in_a_row_ = soon ? in_a_row_ + 1 : 1;
  silent_ = answered_ ? 0 : silent_ + 1;
  answered_ = false;
  last_loss_ms_ = now_ms;
  if (silent_ >= kMostSilentLosses) given_up_ = true;

  PageLoss loss;
  loss.reason = reason;
  loss.in_a_row = in_a_row_;
  loss.reloading = !given_up_;
  if (in_a_row_ > 1) {
    // 0.5 s, 1 s, 2 s ... up to the longest; the shift stays far below
    // the width of the type.
    const int doublings = std::min(in_a_row_ - 2, 16);
    loss.pause_ms = std::min(kLongestPauseMs, kFirstPauseMs << doublings);
  }
  return loss;
}

}  // namespace shell
