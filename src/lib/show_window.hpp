#pragma once

#include <atomic>
#include <cstdint>

#include "lib/placement.hpp"

namespace shell {
class App;
class NativeWindow;
}  // namespace shell

namespace lmx {

// Counts the calls of show_main_window; a pending delayed hide compares it
// to learn whether the window was shown again meanwhile.
extern std::atomic<uint64_t> MAIN_WINDOW_SHOWS;

// Gathers what placing the window needs from the desktop and the window
// (the outer size is read now, so call it after the size was applied).
PlacementFacts placement_facts(shell::App& app, const shell::NativeWindow& window);

// Brings the main window up: restores it, applies the stored size and
// always-on-top state, places it by the stored settings, shows it, emits
// "window-visible" and focuses it. A window whose page is given up on is
// not shown: a restart of the program is offered instead. Never fails: a failed request is
// dropped and only what needed it is skipped.
void show_main_window(shell::App& app, shell::NativeWindow& window);

// The desktop's close of one of the program's windows (Alt+F4, a title
// bar's or taskbar's Close) hides it as the page's own close button does,
// without "window-hidden": the program stays in the tray and the shortcut,
// the tray and a second launch show it again. Only the tray's Quit ends it.
bool hide_on_close_request(shell::App& app, shell::NativeWindow& window);

}  // namespace lmx
