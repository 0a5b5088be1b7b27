#pragma once

namespace shell {
class App;
}

namespace lmx {

inline constexpr const char* kResetTitle = "Lumarix - Reset Window";
inline constexpr const char* kResetQuestion =
    "Do you want to reset the window position and size to default (Center, 540x960)?";

// Asks (Yes/No, with the question icon) whether the main window should go
// back to its default place and size; the answer comes later on the main
// loop, and Yes applies the reset.
// Returns at once.
void reset_main_window(shell::App& app);

// The reset itself: centres the main window at 540 x 960 on the monitor it
// is on, shows and
// focuses it, writes the default placement keys into the stored settings
// and emits "window-reset". Main thread.
void apply_window_reset(shell::App& app);

}  // namespace lmx
