/*
 * Carries out the page's window, shortcut and memory commands by handing each to the shell and
 * turning the outcome into a JSON value or one error text. The shortcut command answers through a
 * responder, since the desktop's verdict arrives in a callback; the others return their result
 * directly. The shortcut text and the window size are checked before the shell is asked to change
 * anything.
 */
#include "commands/window_commands.hpp"

#include <variant>

#include "lib/memory_line.hpp"
#include "lib/shortcut_handler.hpp"
#include "shell/app.hpp"
#include "shell/components/global_shortcut.hpp"
#include "shell/components/page_memory.hpp"
#include "shell/log.hpp"

namespace lmx {

void update_global_shortcut(shell::App& app, const std::string& shortcut,
                            const shell::Responder& reply) {
  auto* shortcuts = app.component<shell::GlobalShortcutComponent>();
  if (shortcut.empty()) {
    // Without the component there is nothing to release, so clearing succeeds at once, while
    // setting a shortcut further down is an error.
    if (shortcuts == nullptr) {
      reply.resolve(nullptr);
    } else {
      shortcuts->unregister_all([reply] { reply.resolve(nullptr); });
    }
    return;
  }
  // Parsed before anything is released: a text that names no shortcut
  // leaves the working one in place.
  auto parsed = shell::parse_shortcut(shortcut);
  if (const auto* failure = std::get_if<shell::ShortcutParseFailure>(&parsed)) {
    reply.reject("Invalid shortcut format: " + failure->describe());
    return;
  }
  if (shortcuts == nullptr) {
    reply.reject("Failed to register shortcut: global shortcuts are not available");
    return;
  }
  // The callback copies the responder and the text, because both parameters are references that
  // may be gone when the answer arrives.
  shortcuts->replace_all(std::get<shell::Hotkey>(parsed),
                         [reply, shortcut](const shell::Result<void>& r) {
                           if (!r) {
                             reply.reject("Failed to register shortcut: " + r.error());
                             return;
                           }
                           shell::log_out("Shortcut updated to: " + shortcut);
                           reply.resolve(nullptr);
                         });
}

shell::Result<shell::Json> set_always_on_top(shell::NativeWindow& window, bool always_on_top) {
  if (auto r = window.set_always_on_top(always_on_top); !r) {
    return shell::err("Failed to set always on top: " + r.error());
  }
  return shell::Json(nullptr);
}

shell::Result<shell::Json> set_window_size(const shell::AppConfig& config,
                                           shell::NativeWindow& window, double width,
                                           double height) {
  // Tested first, so that a refused size never reaches set_size and the window keeps its present
  // one.
  if (auto usable = shell::check_window_size(config, window.label(), width, height); !usable) {
    return shell::err("Failed to set window size: " + usable.error());
  }
  if (auto r = window.set_size(width, height); !r) {
    return shell::err("Failed to set window size: " + r.error());
  }
  return shell::Json(nullptr);
}

shell::Json active_process_name(shell::App& app) {
  auto name = get_active_process_name(app, ProcessIdentity::system());
  return name ? shell::Json(*name) : shell::Json(nullptr);
}

shell::Json trim_working_set(shell::App& app) {
  // The lambda captures nothing, so the component may run it after this function has returned. Its
  // result is dropped: the page gets null however the trim goes.
  auto trim = [] { (void)trim_working_set_with(ProcFs(), empty_working_set); };
  if (auto* memory = app.component<shell::PageMemoryComponent>()) {
    memory->run_with_pending_release(app, trim);
  } else {
    trim();
  }
  return shell::Json(nullptr);
}

}  // namespace lmx
