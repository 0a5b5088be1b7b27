/*
 * Answers the window operations that pages call, and supplies the page script that lets marked
 * regions drag a window. A call first has its target label worked out; questions about the desktop
 * as a whole are answered next, then the operation is checked against a fixed list, and only then
 * must the window exist. After that a chain of comparisons passes the call to the native window
 * and turns what comes back into JSON. A result of true means the call was answered, be it with a
 * value or an error, while false leaves the caller to report an unknown operation.
 */
#include <cmath>

#include "shell/args.hpp"
#include "shell/components/core_plugins.hpp"
#include "shell/text.hpp"

namespace shell {
namespace {

// The key names in these three helpers are the reply format that page scripts read, so renaming
// one changes the interface.
Json size_json(const Size& s) { return Json{{"width", s.width}, {"height", s.height}}; }
Json point_json(const Point& p) { return Json{{"x", p.x}, {"y", p.y}}; }
Json monitor_json(const Monitor& m) {
  return Json{{"name", m.name},
              {"position", point_json(m.rect.position)},
              {"size", size_json(m.rect.size)},
              {"scaleFactor", m.scale_factor}};
}

}  // namespace

// One listener on the document looks at the pressed element at each press, so regions added to the
// page later work too. The attribute must sit on that very element: pressing an unmarked child of
// a marked region starts no drag. `e.detail` counts clicks, so the second press of a double click
// toggles the maximized state and other presses start a drag. The messages are ordinary calls with
// empty args: they need grants like any other and act on the calling window.
std::vector<std::string> WindowComponent::init_scripts() const {
  return {R"JS((() => {
  const cmd = (op) => "plugin:window|" + op;
  const send = (op) => window.webkit?.messageHandlers?.lmx?.postMessage({ cmd: cmd(op), args: {} });
  const onRegion = (e) => e.target instanceof Element && e.target.hasAttribute("data-lmx-drag-region");
  document.addEventListener("mousedown", (e) => {
    if (e.button !== 0 || !onRegion(e)) return;
    if (e.detail === 2) send("internal_toggle_maximize");
    else send("start_dragging");
  });
})();)JS"};
}

bool WindowComponent::handle(std::string_view op, Invoke& call) {
  const auto& reply = call.reply;
  // Without a "label" argument the call is about the window it came from.
  auto label = opt_text(call, "label", call.window_label);
  if (!label) return reply.reject(label.error()), true;
  // May be null here. The operations below that need no window still answer then; the check
  // follows once the name is known to be a window operation.
  NativeWindow* w = call.app->get_window(*label);
  Platform& platform = call.app->platform();

  // Operations that need no window.
  if (op == "get_all_windows") {
    Json out = Json::array();
    for (auto* win : call.app->windows()) out.push_back(win->label());
    return reply.resolve(std::move(out)), true;
  }
  if (op == "available_monitors") {
    Json out = Json::array();
    for (const auto& m : platform.monitors()) out.push_back(monitor_json(m));
    return reply.resolve(std::move(out)), true;
  }
  if (op == "primary_monitor") {
    auto m = platform.primary_monitor();
    // No primary monitor is a valid answer, given as null, whereas an unknown cursor position
    // below is an error.
    return reply.resolve(m ? monitor_json(*m) : Json(nullptr)), true;
  }
  if (op == "cursor_position") {
    auto p = platform.cursor_position();
    if (!p) return reply.reject("the cursor position is not known"), true;
    return reply.resolve(point_json(*p)), true;
  }
  if (op == "monitor_from_point") {
    auto x = arg_number(call, "x");
    if (!x) return reply.reject(x.error()), true;
    auto y = arg_number(call, "y");
    if (!y) return reply.reject(y.error()), true;
    for (const auto& m : platform.monitors()) {
      const double l = m.rect.position.x;
      const double t = m.rect.position.y;
      // Left and top edges belong to the monitor, right and bottom edges do not, so a point on a
      // shared edge has one owner. With monitors 1920 wide at x = 0 and x = 1920, the point x =
      // 1920 fails 1920 < 1920 on the first and falls to the second.
      if (*x >= l && *y >= t && *x < l + m.rect.size.width && *y < t + m.rect.size.height) {
        return reply.resolve(monitor_json(m)), true;
      }
    }
    // A point outside the monitors is answered with null, not with an error.
    return reply.resolve(nullptr), true;
  }

  // Must agree with the chain of comparisons below. A name missing here never reaches its branch,
  // and a name listed here without a branch of its own would be answered as current_monitor.
  static const char* const kWindowOps[] = {"show",
                                           "hide",
                                           "minimize",
                                           "maximize",
                                           "unmaximize",
                                           "close",
                                           "set_focus",
                                           "start_dragging",
                                           "internal_toggle_maximize",
                                           "set_size",
                                           "set_always_on_top",
                                           "inner_size",
                                           "outer_size",
                                           "inner_position",
                                           "outer_position",
                                           "scale_factor",
                                           "is_visible",
                                           "is_minimized",
                                           "is_maximized",
                                           "is_fullscreen",
                                           "is_focused",
                                           "is_decorated",
                                           "is_always_on_top",
                                           "is_resizable",
                                           "is_closable",
                                           "is_maximizable",
                                           "is_minimizable",
                                           "is_enabled",
                                           "title",
                                           "theme",
                                           "current_monitor"};
  // Comes before the window check, so an unknown operation is reported as such even when the label
  // is wrong too.
  if (std::find(std::begin(kWindowOps), std::end(kWindowOps), op) == std::end(kWindowOps)) {
    return false;
  }
  if (w == nullptr) return reply.reject("window not found: " + text_excerpt(*label)), true;

  // These three turn a result into the reply: a failure passes its error text on, and a success
  // without a value becomes null.
  auto done = [&](const Result<void>& r) {
    if (r) {
      reply.resolve(nullptr);
    } else {
      reply.reject(r.error());
    }
  };
  auto sized = [&](const Result<Size>& r) {
    if (r) {
      reply.resolve(size_json(*r));
    } else {
      reply.reject(r.error());
    }
  };
  auto placed = [&](const Result<Point>& r) {
    if (r) {
      reply.resolve(point_json(*r));
    } else {
      reply.reject(r.error());
    }
  };

  if (op == "show") {
    w->show();
    reply.resolve(nullptr);
  } else if (op == "hide") {
    w->hide();
    reply.resolve(nullptr);
  } else if (op == "minimize") {
    w->minimize();
    reply.resolve(nullptr);
  } else if (op == "maximize") {
    w->maximize();
    reply.resolve(nullptr);
  } else if (op == "unmaximize") {
    w->unmaximize();
    reply.resolve(nullptr);
  } else if (op == "internal_toggle_maximize") {
    // The state is read when the call is handled, so two toggles in a row each act on what the
    // window reports at that time.
    if (w->is_maximized()) {
      w->unmaximize();
    } else {
      w->maximize();
    }
    reply.resolve(nullptr);
  } else if (op == "close") {
    // Answered before closing, because the window may be the caller's own and its page could be
    // gone afterwards.
    reply.resolve(nullptr);
    w->close();
  } else if (op == "set_focus") {
    w->set_focus();
    reply.resolve(nullptr);
  } else if (op == "start_dragging") {
    done(w->start_dragging());
  } else if (op == "set_size") {
    auto width = arg_number(call, "width");
    if (!width) return reply.reject(width.error()), true;
    auto height = arg_number(call, "height");
    if (!height) return reply.reject(height.error()), true;
    // Sizes count as logical unless the caller says otherwise.
    auto logical = opt_bool(call, "logical", true);
    if (!logical) return reply.reject(logical.error()), true;
    double wd = *width;
    double ht = *height;
    // Physical pixels are turned into logical units before the check, so both kinds of input meet
    // the same limits. At a scale factor of 2, 1600 x 1200 becomes 800 x 600, and that is what is
    // checked and set.
    if (!*logical) {
      const double f = w->scale_factor();
      wd /= f;
      ht /= f;
    }
    // A size no one could work with (a 1 x 1 window) would also be
    // remembered and restored at every start: refused instead.
    if (auto usable = check_window_size(call.app->config(), *label, wd, ht); !usable) {
      return reply.reject(usable.error()), true;
    }
    done(w->set_size(wd, ht));
  } else if (op == "set_always_on_top") {
    auto on = arg_bool(call, "value");
    if (!on) return reply.reject(on.error()), true;
    done(w->set_always_on_top(*on));
  } else if (op == "inner_size") {
    sized(w->inner_size());
  } else if (op == "outer_size") {
    sized(w->outer_size());
  } else if (op == "inner_position") {
    placed(w->inner_position());
  } else if (op == "outer_position") {
    placed(w->outer_position());
  } else if (op == "scale_factor") {
    reply.resolve(w->scale_factor());
  } else if (op == "is_visible") {
    reply.resolve(w->is_visible());
  } else if (op == "is_minimized") {
    reply.resolve(w->is_minimized());
  } else if (op == "is_maximized") {
    reply.resolve(w->is_maximized());
  } else if (op == "is_fullscreen") {
    reply.resolve(w->is_fullscreen());
  } else if (op == "is_focused") {
    reply.resolve(w->is_focused());
  } else if (op == "is_decorated") {
    reply.resolve(w->is_decorated());
  } else if (op == "is_always_on_top") {
    reply.resolve(w->is_always_on_top());
  } else if (op == "is_resizable") {
    reply.resolve(w->is_resizable());
  } else if (op == "is_closable" || op == "is_maximizable" || op == "is_minimizable") {
    // As declared: these switches never change during the run.
    bool on = true;
    // Read from the configuration, not from the window. A window with no entry there keeps the
    // default of true.
    for (const auto& wc : call.app->config().windows) {
      if (wc.label != *label) continue;
      on = op == "is_closable"      ? wc.closable
           : op == "is_maximizable" ? wc.maximizable
                                    : wc.minimizable;
    }
    reply.resolve(on);
  } else if (op == "is_enabled") {
    reply.resolve(true);
  } else if (op == "title") {
    reply.resolve(w->title());
  } else if (op == "theme") {
    reply.resolve("light");
  } else {  // current_monitor
    // Null when the window reports no monitor.
    auto m = w->current_monitor();
    reply.resolve(m ? monitor_json(*m) : Json(nullptr));
  }
  return true;
}

}  // namespace shell
