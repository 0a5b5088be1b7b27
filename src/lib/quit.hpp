#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "shell/app.hpp"

namespace lmx {

// How the program ends at the user's Quit: only once what the stores hold
// is on disk. Writes still under way are waited for, with a notice when
// that takes more than a second; when changes cannot be written the user
// chooses: try again, quit anyway (the changes are lost), or cancel and
// keep the program running.
class QuitComponent final : public shell::Component {
 public:
  // The wait before the notice that the program is still saving.
  static constexpr unsigned kNoticeAfterMs = 1000;

  [[nodiscard]] std::string_view name() const override { return "quit"; }
  shell::Result<void> init(shell::App& app) override;

  // Asks the program to end; a request while one is under way is ignored.
  void request();

 private:
  void finished(const std::optional<std::string>& error);
  void ask(const std::string& error);

  shell::App* app_ = nullptr;
  bool busy_ = false;
  bool waiting_ = false;
  uint64_t round_ = 0;
  std::function<void()> close_notice_;
};

}  // namespace lmx
