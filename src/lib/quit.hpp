#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "shell/app.hpp"

namespace lmx {

// How the program ends, at the user's Quit and at the desktop session's
// end: only once what the stores hold is on disk.
//
// Quit: writes still under way are waited for, with a notice when that
// takes more than a second; when changes cannot be written the user
// chooses: try again, quit anyway (the changes are lost), or cancel and
// keep the program running.
//
// The session's end, where the desktop asks first: with changes not on
// disk the logout is held and the user is asked as at Quit; the hold goes
// once they are stored, or the user quits anyway. Where nobody can be asked
// (the session ends without asking, a signal, the display gone), changes
// that do not reach their files in time are written into a folder of their
// own, which the next start tells of.
class QuitComponent final : public shell::Component {
 public:
  // The wait before the notice that the program is still saving.
  static constexpr unsigned kNoticeAfterMs = 1000;
  // The wait, at an end without asking, for writes to reach their files
  // before the changes are written aside.
  static constexpr unsigned kEndingWaitMs = 3000;
  // How often a held logout looks whether the changes were stored since.
  static constexpr unsigned kHoldCheckMs = 2000;
  static constexpr const char* kHoldReason = "Changes are not saved";

  [[nodiscard]] std::string_view name() const override { return "quit"; }
  shell::Result<void> init(shell::App& app) override;

  // Asks the program to end; a request while one is under way is ignored.
  void request();

  // The desktop asks whether its session may end.
  void session_query();
  // The session ends, or the process is asked to end: nobody is asked.
  void session_ending();
  // The display is gone: the process ends as soon as this returns.
  void display_lost();

 private:
  void finish(bool at_session_end);
  void finished(const std::optional<std::string>& error);
  void ask(const std::string& error);
  void release_hold();
  void check_hold();
  // Writes what is not on disk aside; false when that failed too.
  void write_aside();

  shell::App* app_ = nullptr;
  bool busy_ = false;
  bool waiting_ = false;
  bool at_session_end_ = false;  // the round under way answers a session's end
  bool holding_ = false;         // the desktop holds the logout for us
  bool ending_ = false;
  uint64_t round_ = 0;
  std::function<void()> close_notice_;
};

}  // namespace lmx
