#include "shell/args.hpp"
#include "shell/components/core_plugins.hpp"
#include "shell/components/store.hpp"
#include "shell/files.hpp"
#include "shell/json_text.hpp"
#include "shell/log.hpp"

namespace shell {
namespace {

constexpr unsigned kSaveDelayMs = 500;
// A handful of windows take a few hundred bytes.
constexpr size_t kMaxStateBytes = size_t{1} << 20;

Json to_json(const WindowGeometry& g) {
  return Json{{"x", g.position.x},  {"y", g.position.y},        {"width", g.width},
              {"height", g.height}, {"maximized", g.maximized}, {"fullscreen", g.fullscreen}};
}

std::optional<WindowGeometry> from_json(const Json& j) {
  if (!j.is_object()) return std::nullopt;
  WindowGeometry g;
  const auto num = [&](const char* k) -> std::optional<double> {
    auto it = j.find(k);
    if (it == j.end() || !it->is_number()) return std::nullopt;
    return it->get<double>();
  };
  auto x = num("x");
  auto y = num("y");
  auto w = num("width");
  auto h = num("height");
  if (!x || !y || !w || !h || !(*w > 0) || !(*h > 0) || *w > 1e6 || *h > 1e6) return std::nullopt;
  if (*x < -1e6 || *x > 1e6 || *y < -1e6 || *y > 1e6) return std::nullopt;
  g.position = {static_cast<int32_t>(*x), static_cast<int32_t>(*y)};
  g.width = *w;
  g.height = *h;
  const auto flag = [&](const char* k) {
    auto it = j.find(k);
    return it != j.end() && it->is_boolean() && it->get<bool>();
  };
  g.maximized = flag("maximized");
  g.fullscreen = flag("fullscreen");
  return g;
}

// Whether a remembered state can be given back: a size a user can work
// with, at a place where the window can be seen and grabbed. A 1 x 1
// window, or one left on a monitor that is gone, would otherwise come back
// at every start; the declared size and place stand instead.
Result<void> restorable(App& app, const std::string& label, const WindowGeometry& g) {
  if (auto usable = check_window_size(app.config(), label, g.width, g.height); !usable) {
    return usable;
  }
  if (!partly_visible(g.position, {g.width, g.height}, app.platform().monitors())) {
    return err("it lies on no monitor");
  }
  return {};
}

void restore(App& app, NativeWindow& window, const WindowGeometry& g) {
  if (auto r = restorable(app, window.label(), g); !r) {
    log_err("The remembered size and place of the window " + window.label() +
            " are not restored: " + r.error());
    return;
  }
  window.apply_geometry(g);
}

}  // namespace

std::map<std::string, WindowGeometry> parse_window_states(std::string_view text) {
  std::map<std::string, WindowGeometry> out;
  const Json doc = parse_json_bounded(text, kMaxJsonDepth);
  if (!doc.is_object()) return out;  // a damaged file only loses the remembered places
  for (const auto& [label, state] : doc.items()) {
    if (auto g = from_json(state)) out[label] = *g;
  }
  return out;
}

Result<void> WindowStateComponent::init(App& app) {
  file_ = app.paths().roaming_data / filename_;
  remove_stale_temporaries(file_);
  auto text = read_regular_file(file_, kMaxStateBytes);
  if (!text) {
    log_err("The window state " + file_.string() + " was not read: " + text.error());
  } else if (*text) {
    states_ = parse_window_states(**text);
  }
  return {};
}

void WindowStateComponent::on_window_created(App& app, NativeWindow& window) {
  auto it = states_.find(window.label());
  if (it != states_.end()) restore(app, window, it->second);
}

void WindowStateComponent::capture(NativeWindow& window) {
  states_[window.label()] = window.geometry();
}

void WindowStateComponent::on_window_event(App& app, NativeWindow& window, WindowEvent event) {
  if (event == WindowEvent::Moved || event == WindowEvent::Resized ||
      event == WindowEvent::Hidden || event == WindowEvent::Destroyed) {
    if (event == WindowEvent::Destroyed) {
      (void)save(app);  // the window can no longer be asked; its last state stands
    } else {
      capture(window);
      schedule_save(app);
    }
  }
}

Result<void> WindowStateComponent::write_state(const std::filesystem::path& file,
                                               const std::string& text) {
  return write_file_atomic(file, text);
}

void WindowStateComponent::report_failure(const std::filesystem::path& /*file*/,
                                          const std::string& error) {
  log_err("Failed to save the window state: " + error);
}

// The delayed saves after a move, resize or hide go to the writer's thread:
// the window state is captured here, on the event loop, but the synced write
// would otherwise hold up the next show of the window.
void WindowStateComponent::schedule_save(App& app) {
  if (save_pending_) return;
  save_pending_ = true;
  app.platform().post_delayed(kSaveDelayMs, [this, &app] {
    save_pending_ = false;
    writer_.submit(file_, document(app));
  });
}

std::string WindowStateComponent::document(App& app) {
  for (auto* w : app.windows()) {
    if (w->is_visible()) capture(*w);
  }
  Json doc = Json::object();
  for (const auto& [label, g] : states_) doc[label] = to_json(g);
  return json_text(doc, 2);
}

Result<void> WindowStateComponent::save(App& app) {
  writer_.flush();  // an earlier text must not land after this one
  return write_file_atomic(file_, document(app));
}

void WindowStateComponent::on_exit(App& app) { (void)save(app); }

bool WindowStateComponent::handle(std::string_view op, Invoke& call) {
  if (op == "filename") return call.reply.resolve(filename_), true;
  if (op == "save_window_state") {
    auto r = save(*call.app);
    if (r) {
      call.reply.resolve(nullptr);
    } else {
      call.reply.reject(r.error());
    }
    return true;
  }
  if (op == "restore_state") {
    auto label = arg_text(call, "label");
    if (!label) return call.reply.reject(label.error()), true;
    NativeWindow* w = call.app->get_window(*label);
    auto it = states_.find(*label);
    if (w != nullptr && it != states_.end()) restore(*call.app, *w, it->second);
    call.reply.resolve(nullptr);
    return true;
  }
  return false;
}

}  // namespace shell
