/*
 * Creates the tray icon and its menu, keeps the memory line up to date and acts on clicks. The
 * handle is shared between the thread that measures memory and the code that creates the icon, and
 * its mutex guards both text and icon, so either may arrive first. Menu choices and left clicks
 * end in showing, hiding, resetting or quitting. A hide from here is delayed and gives way if the
 * window is shown again before it is due.
 */
#include "lib/tray.hpp"

#include <png.h>
#include <pthread.h>

#include <cstdlib>
#include <system_error>
#include <thread>

#include "lib/embedded.hpp"
#include "lib/memory_line.hpp"
#include "lib/quit.hpp"
#include "lib/show_window.hpp"
#include "lib/window_reset.hpp"
#include "shell/app.hpp"
#include "shell/log.hpp"

namespace lmx {

void TrayHandle::set_memory_text(std::string text) {
  const std::lock_guard lock(mutex_);
  // The icon shows the latest text already: an unchanged figure wakes
  // nothing (the menu is updated on the main thread).
  if (text == memory_text_) return;
  // The text is stored even without an icon; attach() hands it over once there is one.
  memory_text_ = std::move(text);
  if (icon_) icon_->set_item_text(kMemoryItem, memory_text_);
}

std::string TrayHandle::memory_text() const {
  const std::lock_guard lock(mutex_);
  return memory_text_;
}

bool TrayHandle::has_icon() const {
  const std::lock_guard lock(mutex_);
  return icon_ != nullptr;
}

void TrayHandle::attach(std::unique_ptr<shell::TrayIcon> icon) {
  const std::lock_guard lock(mutex_);
  icon_ = std::move(icon);
  // The memory line may have been measured before the icon existed.
  if (icon_) icon_->set_item_text(kMemoryItem, memory_text_);
}

// The ids are what handle_tray_menu_event compares against, so both must change together.
std::vector<shell::TrayMenuItem> tray_menu_items() {
  return {
      {kMemoryItem, "Memory: Calculating...", false},
      {"toggle", "Show / Hide", true},
      {"reset_window", "WindowReset", true},
      {"quit", "Quit", true},
  };
}

shell::Result<RgbaImage> decode_png_rgba(const uint8_t* data, size_t size) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&image, data, size) == 0) {
    const std::string why = image.message;
    png_image_free(&image);
    return shell::err("the icon is not a readable PNG image: " + why);
  }
  // Must be set between the two read calls: it makes libpng deliver four bytes per pixel, and
  // PNG_IMAGE_SIZE depends on it. A 32 by 32 icon then needs 4096 bytes.
  image.format = PNG_FORMAT_RGBA;
  RgbaImage out;
  out.width = image.width;
  out.height = image.height;
  // Checked before the buffer is allocated, which caps it at 1024 * 1024 * 4 bytes, or 4 MiB.
  if (out.width == 0 || out.height == 0 || out.width > 1024 || out.height > 1024) {
    png_image_free(&image);
    return shell::err("the icon has an unusable size");
  }
  out.pixels.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr) == 0) {
    const std::string why = image.message;
    png_image_free(&image);
    return shell::err("the icon is not a readable PNG image: " + why);
  }
  return out;
}

namespace {

shell::Result<shell::TrayOptions> tray_options(shell::App& app) {
  auto bytes = find_embedded_data(kTrayIconFile);
  if (!bytes) return shell::err(std::string("the icon ") + kTrayIconFile + " is missing");
  auto image = decode_png_rgba(bytes->data(), bytes->size());
  if (!image) return shell::err(image.error());
  shell::TrayOptions o;
  o.id = app.config().identifier;
  o.icon_rgba = std::move(image->pixels);
  o.icon_width = image->width;
  o.icon_height = image->height;
  o.tooltip = kTrayTooltip;
  o.menu = tray_menu_items();
  // Keeps the left button free for toggling the window.
  o.menu_on_left_click = false;
  return o;
}

// The callbacks hold the app by reference, so it must outlive the tray icon; the pacer is shared
// and kept alive by them.
shell::TrayCallbacks tray_callbacks(shell::App& app,
                                    const std::shared_ptr<MemoryLinePacer>& pacer) {
  shell::TrayCallbacks cb;
  cb.on_menu_shown = [pacer](bool shown) { pacer->set_menu_shown(shown); };
  cb.on_menu_item = [&app](const std::string& id) { handle_tray_menu_event(app, id); };
  cb.on_icon_click = [&app](shell::MouseButton b, shell::MouseButtonState s) {
    handle_tray_icon_event(app, b, s);
  };
  return cb;
}

// Tries to create the icon again after each remaining delay, quietly.
void retry_tray(shell::App& app, std::shared_ptr<TrayHandle> handle,
                std::shared_ptr<MemoryLinePacer> pacer, shell::TrayOptions options,
                std::vector<unsigned> delays) {
  // Each attempt uses up one delay, and an empty list ends the attempts. With delays of 1000 and
  // 5000, the second try comes 5000 ms after the first one failed, not 5000 ms after start.
  if (delays.empty()) return;
  const unsigned ms = delays.front();
  delays.erase(delays.begin());
  app.platform().post_delayed(
      ms, [&app, handle = std::move(handle), pacer = std::move(pacer), options = std::move(options),
           delays = std::move(delays)]() mutable {
        // An icon attached in the meantime ends the chain, so a second one is not created.
        if (handle->has_icon()) return;
        auto icon = app.platform().create_tray(options, tray_callbacks(app, pacer));
        if (icon) {
          handle->attach(std::move(*icon));
          return;
        }
        retry_tray(app, std::move(handle), std::move(pacer), std::move(options), std::move(delays));
      });
}

}  // namespace

// The handle is returned even when there is no icon, because the memory line already uses it and a
// later retry may attach one. Only a failed creation is retried; an icon image that is missing or
// unreadable would fail the same way again.
std::shared_ptr<TrayHandle> build_tray(shell::App& app, const TrayDeps& deps) {
  auto handle = std::make_shared<TrayHandle>();
  auto pacer = deps.pacer ? deps.pacer : std::make_shared<MemoryLinePacer>();

  if (deps.start_memory_line) {
    deps.start_memory_line(handle);
  } else {
    try {
      // The thread is detached, so it takes its own shared ownership of the handle and the pacer
      // instead of references to locals.
      std::thread([handle, pacer] {
        pthread_setname_np(pthread_self(), "lmx-memory");
        run_memory_display(handle, pacer);
      }).detach();
    } catch (const std::system_error& e) {
      shell::log_err(std::string("failed to spawn thread: ") + e.what());
      std::exit(101);
    }
  }

  auto options = tray_options(app);
  if (!options) {
    shell::log_err("Failed to create tray icon: " + options.error());
    return handle;
  }
  auto icon = app.platform().create_tray(*options, tray_callbacks(app, pacer));
  if (!icon) {
    shell::log_err("Failed to create tray icon: " + icon.error());
    retry_tray(app, handle, pacer, std::move(*options), deps.retry_delays_ms);
    return handle;
  }
  handle->attach(std::move(*icon));
  return handle;
}

void MemoryLineWatch::on_window_event(shell::App& /*app*/, shell::NativeWindow& window,
                                      shell::WindowEvent event) {
  if (window.label() != "main") return;
  if (event == shell::WindowEvent::Shown) pacer_->set_window_shown(true);
  // A destroyed window counts as hidden, so the pacer does not go on treating it as shown.
  if (event == shell::WindowEvent::Hidden || event == shell::WindowEvent::Destroyed) {
    pacer_->set_window_shown(false);
  }
}

// Ids not listed here, such as the memory line's, are ignored.
void handle_tray_menu_event(shell::App& app, const std::string& id) {
  if (id == "quit") {
    // The program ends once the stored data is on disk, or the user says so.
    if (auto* quit = app.component<QuitComponent>()) {
      quit->request();
    } else {
      app.exit(0);
    }
  } else if (id == "reset_window") {
    reset_main_window(app);
  } else if (id == "toggle") {
    toggle_main_window(app);
  }
}

void handle_tray_icon_event(shell::App& app, shell::MouseButton button,
                            shell::MouseButtonState state) {
  // Acting on the release alone gives one toggle per click; reacting to the press as well would
  // undo it at once.
  if (button == shell::MouseButton::Left && state == shell::MouseButtonState::Up) {
    toggle_main_window(app);
  }
}

void toggle_main_window(shell::App& app) {
  shell::NativeWindow* window = app.get_window("main");
  if (window == nullptr) return;
  // A minimized window counts as not shown, so toggling restores it instead of hiding it.
  if (window->is_visible() && !window->is_minimized()) {
    // The page is told before the delayed hide is queued, while the window is still visible.
    app.emit("window-hidden", nullptr);
    hide_main_window_later(app);
    return;
  }
  show_main_window(app, *window);
}

void hide_main_window_later(shell::App& app) {
  // The count is remembered now and compared when the delay ends. If it was 5 and a show made it
  // 6, the hide is dropped, even if the window was hidden again in between.
  const uint64_t shows = MAIN_WINDOW_SHOWS.load();
  app.platform().post_delayed(kTrayHideDelayMs, [&app, shows] {
    // Shown again meanwhile (shortcut, second launch, reset): keep it.
    if (MAIN_WINDOW_SHOWS.load() != shows) return;
    // Looked up again: the window may have been closed meanwhile.
    if (auto* window = app.get_window("main")) window->hide();
  });
}

}  // namespace lmx
