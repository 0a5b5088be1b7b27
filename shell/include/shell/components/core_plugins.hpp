#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "shell/app.hpp"
#include "shell/background_writer.hpp"

namespace shell {

// Host events for the pages: "plugin:event|listen" and friends.
class EventComponent final : public Component {
 public:
  [[nodiscard]] std::string_view name() const override { return "event"; }
  bool handle(std::string_view op, Invoke& call) override;
};

// Window operations of the pages. Each acts on the window named by the
// `label` argument, or on the calling window.
class WindowComponent final : public Component {
 public:
  [[nodiscard]] std::string_view name() const override { return "window"; }
  bool handle(std::string_view op, Invoke& call) override;
  // Marks page elements with data-lmx-drag-region: a primary-button press
  // on one moves the window, a double-click toggles maximized.
  [[nodiscard]] std::vector<std::string> init_scripts() const override;
};

// Native message, confirmation, open and save dialogs. Its start-up script
// routes the page's alert() and confirm() to the native boxes.
class DialogComponent final : public Component {
 public:
  [[nodiscard]] std::string_view name() const override { return "dialog"; }
  bool handle(std::string_view op, Invoke& call) override;
  [[nodiscard]] std::vector<std::string> init_scripts() const override;

  // A dialog window's title: the program's name and what the dialog does
  // (the caller's title, else `purpose`), e.g. "Lumarix - Open File", as
  // the program's other questions are titled.
  static std::string window_title(std::string_view product, std::string_view given,
                                  std::string_view purpose);
  // The part of a title that a dialog shows: one line (line breaks and tabs
  // become spaces) of at most kTitleBytes bytes, cut at a character's start
  // and then marked with an ellipsis.
  static constexpr std::size_t kTitleBytes = 200;
  static std::string shown_title(std::string_view text);
  // The part of a message that a box shows: at most kShownBytes bytes and
  // kShownLines lines, cut at a character's start, and then a note of how
  // many characters were left out.
  static constexpr std::size_t kShownBytes = 8192;
  static constexpr std::size_t kShownLines = 120;
  static std::string shown_message(std::string_view text);
};

// The remembered geometry of each window label in the window-state file's
// text; entries that are not a usable geometry are left out, and a text
// that is not a JSON object gives none.
std::map<std::string, WindowGeometry> parse_window_states(std::string_view text);

// Remembers the size, position, maximized and full-screen state of every
// window across runs, in one JSON file beside the store.
class WindowStateComponent final : public Component {
 public:
  explicit WindowStateComponent(std::string filename = ".window-state.json")
      : filename_(std::move(filename)) {}
  [[nodiscard]] std::string_view name() const override { return "window-state"; }
  Result<void> init(App& app) override;
  void on_window_created(App& app, NativeWindow& window) override;
  void on_window_event(App& app, NativeWindow& window, WindowEvent event) override;
  void on_exit(App& app) override;
  bool handle(std::string_view op, Invoke& call) override;

  Result<void> save(App& app);

 private:
  void capture(NativeWindow& window);
  void schedule_save(App& app);
  std::string document(App& app);

  std::string filename_;
  std::filesystem::path file_;
  std::map<std::string, WindowGeometry> states_;
  bool save_pending_ = false;
  static Result<void> write_state(const std::filesystem::path& file, const std::string& text);
  static void report_failure(const std::filesystem::path& file, const std::string& error);
  BackgroundWriter writer_{&WindowStateComponent::write_state,
                           &WindowStateComponent::report_failure};
};

}  // namespace shell
