/*
 * Holds the running program together: it owns the platform, the windows and the components, and
 * carries calls, events and page requests between them. Building prepares the components, starts
 * the platform and then initialises them; running creates the windows inside the platform's loop
 * and calls the setup hook. A page's message is decoded, dispatched and routed through the grant
 * check to a component or to the program's own handler, which answers through the call's
 * responder. In the other direction, events reach a page only once it listens to them, as recorded
 * per window label.
 */
#include "shell/app.hpp"

#include <algorithm>
#include <exception>

#include "glob.hpp"
#include "shell/components/core_plugins.hpp"
#include "shell/components/menu.hpp"
#include "shell/document_data.hpp"
#include "shell/json_text.hpp"
#include "shell/log.hpp"

namespace shell {

// Components override only the hooks they need. The default `handle` returns false, which routing
// answers as an unknown command.
Result<void> Component::prepare(App& /*app*/) { return {}; }
Result<void> Component::init(App& /*app*/) { return {}; }
void Component::on_window_created(App& /*app*/, NativeWindow& /*window*/) {}
void Component::on_window_event(App& /*app*/, NativeWindow& /*window*/, WindowEvent /*event*/) {}
void Component::on_file_drop(App& /*app*/, NativeWindow& /*window*/, const FileDrop& /*drop*/) {}
void Component::on_page_lost(App& /*app*/, NativeWindow& /*window*/, const PageLoss& /*loss*/) {}
void Component::on_exit(App& /*app*/) {}
std::vector<std::string> Component::init_scripts() const { return {}; }
bool Component::handle(std::string_view /*op*/, Invoke& /*call*/) { return false; }

App::App(Context context, std::unique_ptr<Platform> platform, std::vector<std::string> args,
         Paths paths)
    : context_(std::move(context)),
      platform_(std::move(platform)),
      args_(std::move(args)),
      paths_(std::move(paths)) {}

App::~App() {
  // Windows go before the components that watch them.
  windows_.clear();
  components_.clear();
}

// Windows and setup run inside the platform's callback, so errors there end the program through
// exit(1) and not through a return value.
int App::run() {
  const int code = platform_->run([this] {
    if (auto r = create_windows(); !r) {
      log_err("failed to create the windows: " + r.error());
      exit(1);
      // Leaves the callback so that the setup hook does not run without its windows.
      return;
    }
    if (setup_) {
      if (auto r = setup_(*this); !r) {
        log_err("failed to setup app: " + r.error());
        exit(1);
      }
    }
  });
  // Covers a loop that ended without exit(). The flag keeps the components from being told twice.
  if (!exiting_) {
    for (auto& c : components_) c->on_exit(*this);
  }
  return code;
}

void App::exit(int code) {
  if (!exiting_) {
    // Set before the components are told, so a component that calls exit() from on_exit does not
    // start the round again.
    exiting_ = true;
    for (auto& c : components_) c->on_exit(*this);
  }
  platform_->quit(code);
}

void App::restart() {
  // Set before exit(), so components can already see it in on_exit.
  restart_requested_ = true;
  exit(0);
}

Result<void> App::create_windows() {
  for (const auto& wc : context_.config.windows) {
    if (!wc.create) continue;
    auto w = platform_->create_window(wc, context_.config, *this);
    if (!w) return err("window " + wc.label + " could not be created");
    // Stored before the components hear of it, so that get_window() finds the window from within
    // on_window_created.
    windows_.push_back(std::move(w));
    for (auto& c : components_) c->on_window_created(*this, *windows_.back());
  }
  return {};
}

// Gives a borrowed pointer, or null for an unknown label. The app keeps ownership, and the pointer
// must not be kept beyond the window's Destroyed event.
NativeWindow* App::get_window(std::string_view label) const {
  for (const auto& w : windows_) {
    if (w->label() == label) return w.get();
  }
  return nullptr;
}

std::vector<NativeWindow*> App::windows() const {
  std::vector<NativeWindow*> out;
  out.reserve(windows_.size());
  for (const auto& w : windows_) out.push_back(w.get());
  return out;
}

// Registers the event once however often the page asks, then sends what emit_when_listened() held
// back for it. The held entry is removed before delivery, so it is sent a single time.
void App::listen(const std::string& label, const std::string& event) {
  auto& events = listeners_[label];
  if (std::find(events.begin(), events.end(), event) == events.end()) events.push_back(event);
  auto held = held_events_.find(label);
  if (held == held_events_.end()) return;
  auto it = held->second.find(event);
  if (it == held->second.end()) return;
  // Taken out first, because erasing the entry destroys the stored text.
  const std::string payload = std::move(it->second);
  held->second.erase(it);
  if (held->second.empty()) held_events_.erase(held);
  if (NativeWindow* w = get_window(label)) {
    log_out("The page of window \"" + label + "\" listens to " + event + ", held for it: sent");
    w->deliver_event(event, payload);
  }
}

// Sends at once if the page listens, and otherwise keeps the payload for listen(). One payload is
// held per label and event: if two are emitted before the page listens, it gets only the second.
void App::emit_when_listened(const std::string& label, const std::string& event,
                             const Json& payload) {
  const auto& events = listeners_[label];
  if (std::find(events.begin(), events.end(), event) != events.end()) {
    emit_to(label, event, payload);
    return;
  }
  held_events_[label][event] = json_text(payload);
}

// True once a page was lost and not loaded again; on_page_lost() records this.
bool App::page_given_up(std::string_view label) const {
  return std::find(given_up_pages_.begin(), given_up_pages_.end(), label) != given_up_pages_.end();
}

void App::unlisten(const std::string& label, const std::string& event) {
  auto& events = listeners_[label];
  events.erase(std::remove(events.begin(), events.end(), event), events.end());
}

void App::emit(const std::string& event, const Json& payload) {
  // Turned into text once and shared by all the listening windows.
  const std::string text = json_text(payload);
  for (const auto& w : windows_) {
    const auto& events = listeners_[w->label()];
    if (std::find(events.begin(), events.end(), event) != events.end()) {
      w->deliver_event(event, text);
    }
  }
}

// Drops the event when the window is unknown or its page does not listen; emit_when_listened() is
// the variant that waits.
void App::emit_to(const std::string& label, const std::string& event, const Json& payload) {
  NativeWindow* w = get_window(label);
  if (w == nullptr) return;
  const auto& events = listeners_[label];
  if (std::find(events.begin(), events.end(), event) != events.end()) {
    w->deliver_event(event, json_text(payload));
  }
}

namespace {

// Sized before anything reads it: parsing, and answering, a text of any
// size would hold the event loop for as long as the page likes. `bytes` is
// all the call carries.
Result<Json> parse_call(std::string_view text, size_t bytes) {
  // The shift by 20 in the message below divides by 1048576, so the limit is shown in whole MiB.
  if (bytes > kMaxBridgeMessageBytes) {
    return err("invalid bridge message: " + std::to_string(bytes) + " bytes, more than the " +
               std::to_string(kMaxBridgeMessageBytes >> 20) + " MiB a call may carry");
  }
  // Lone surrogates in the page's strings arrive escaped: read as U+FFFD,
  // as the store keeps them, instead of refusing the call.
  std::string repaired;
  if (escapes_surrogate(text)) {
    repaired.assign(text);
    if (replace_lone_surrogate_escapes(repaired) > 0) text = repaired;
  }
  // The arguments may nest as deep as the shell accepts, below the
  // message's own object.
  bool too_deep = false;
  Json parsed = parse_json_bounded(text, kMaxJsonDepth + 1, &too_deep);
  if (too_deep) return err("invalid bridge message: nested too deeply");
  if (!parsed.is_object()) return err("invalid bridge message");
  auto cmd = parsed.find("cmd");
  // Checked here so that take_call() can read "cmd" without a test of its own.
  if (cmd == parsed.end() || !cmd->is_string()) return err("invalid bridge message");
  return parsed;
}

// Expects a message that passed parse_call(). The args are moved out, and absent ones become null,
// which checked_args() later turns into an empty object.
void take_call(Json& parsed, BridgeMessage& out) {
  out.cmd = parsed["cmd"].get<std::string>();
  auto args = parsed.find("args");
  out.args = args != parsed.end() ? std::move(*args) : Json();
}

}  // namespace

// Fills only the command and args of `out`; the reply and the origin are left for the caller to
// set.
Result<void> decode_bridge_message(std::string_view text, BridgeMessage& out) {
  auto parsed = parse_call(text, text.size());
  if (!parsed) return err(parsed.error());
  take_call(*parsed, out);
  return {};
}

// For a call whose large text travels beside the JSON. "attach" names the argument that receives
// it: args {"a":1} with "attach":"body" and the text "xyz" become {"a":1,"body":"xyz"}.
Result<void> decode_bridge_message(std::string_view text, std::string attached,
                                   BridgeMessage& out) {
  // Both parts count towards the limit, so moving data into the attachment does not get a larger
  // call through.
  const size_t bytes = text.size() + attached.size();
  auto parsed = parse_call(text, bytes);
  if (!parsed) return err(parsed.error());
  auto name = parsed->find("attach");
  if (name == parsed->end() || !name->is_string()) return err("invalid bridge message");
  const std::string key = name->get<std::string>();
  take_call(*parsed, out);
  if (out.args.is_null()) out.args = Json::object();
  // An argument that already has the attachment's name is refused, not overwritten.
  if (!out.args.is_object() || out.args.contains(key)) return err("invalid bridge message");
  out.args[key] = std::move(attached);
  return {};
}

namespace {

// Arguments reach a component or command only as an object of bounded
// depth; absent arguments are an empty object.
Result<Json> checked_args(Json args, const std::string& cmd) {
  if (args.is_null()) return Json::object();
  if (!args.is_object()) {
    return err("invalid args for command `" + text_excerpt(cmd) +
               "`: " + invalid_type_text(args, "a map"));
  }
  // Measured here as well as in parsing, since dispatch() accepts a message however it was built.
  if (nested_deeper_than(args, kMaxJsonDepth)) {
    return err("invalid args for command `" + text_excerpt(cmd) + "`: nested deeper than " +
               std::to_string(kMaxJsonDepth) + " levels");
  }
  return args;
}

}  // namespace

// Builds the call and runs it to the end of its handler. The call lives on this stack, so a
// handler that answers later must not hold on to a reference to it.
void App::dispatch(NativeWindow* window, const std::string& label, BridgeMessage message) {
  Invoke call;
  call.cmd = std::move(message.cmd);
  call.app = this;
  call.window = window;
  call.window_label = label;
  call.reply = Responder(call.cmd, std::move(message.reply));
  // A failing body must not take the event loop down: whatever it throws is
  // logged and answered as the call's error.
  const auto failed = [&call](const std::string& what) {
    const std::string text = "Command " + text_excerpt(call.cmd) + " failed: " + what;
    log_err(text);
    call.reply.reject(text);
  };
  try {
    route(call, std::move(message.args), label, message.local_origin);
  } catch (const std::exception& e) {
    failed(e.what());
  } catch (...) {
    failed("unknown error");
  }
}

// Splits "plugin:window|show" into the component "window" and the operation "show"; a command
// without the prefix goes to the program's own handler. Grants are looked up before the arguments
// are examined, so a caller without one learns only that the command is not allowed.
void App::route(Invoke& call, Json args, const std::string& label, bool local_origin) {
  // Answers the call itself when the arguments are bad, so the caller just returns. It moves the
  // arguments away and can therefore run only once per call.
  const auto take_args = [&call, &args] {
    auto checked = checked_args(std::move(args), call.cmd);
    if (!checked) {
      call.reply.reject(checked.error());
      return false;
    }
    call.args = std::move(*checked);
    return true;
  };
  constexpr std::string_view kPlugin = "plugin:";
  if (call.cmd.compare(0, kPlugin.size(), kPlugin) == 0) {
    const std::string key = call.cmd.substr(kPlugin.size());
    // The same label serves as window and webview label. The grants stay on the call, so the
    // component can read their scopes.
    call.grants = context_.config.acl.match(key, label, label, local_origin);
    if (call.grants.empty()) {
      call.reply.reject(not_allowed_text(call.cmd));
      return;
    }
    if (!take_args()) return;
    // Without a bar the whole key is the component's name and the operation is empty.
    const auto bar = key.find('|');
    const std::string name = key.substr(0, bar);
    const std::string op = bar == std::string::npos ? std::string() : key.substr(bar + 1);
    for (auto& c : components_) {
      if (c->name() == name) {
        // The first component with the name decides. If it returns false, no other is asked and
        // the command is reported as not found.
        if (c->handle(op, call)) return;
        break;
      }
    }
    call.reply.reject(not_found_text(call.cmd));
    return;
  }
  if (!local_origin) {
    // The program's own commands answer only its own pages.
    call.reply.reject(not_allowed_text(call.cmd));
    return;
  }
  if (!take_args()) return;
  if (invoke_handler_ && invoke_handler_(call)) return;
  call.reply.reject(not_found_text(call.cmd));
}

// The caller's identity is the label of the window that received the message, not anything the
// message says.
void App::on_message(NativeWindow& window, BridgeMessage message) {
  dispatch(&window, window.label(), std::move(message));
}

void App::on_window_event(NativeWindow& window, WindowEvent event) {
  // Components hear of Destroyed while the window is still listed, so they can look it up one last
  // time.
  for (auto& c : components_) c->on_window_event(*this, window, event);
  if (event == WindowEvent::Destroyed) {
    // The native window is gone; lookups must not find it any more. The
    // object itself is released on the next loop turn, outside its own
    // callback.
    auto it = std::find_if(windows_.begin(), windows_.end(),
                           [&](const auto& w) { return w.get() == &window; });
    if (it != windows_.end()) {
      // Shared ownership makes the lambda below copyable, which a captured unique_ptr would not
      // allow. Its body is empty because dropping the lambda is what frees the window. With the
      // listeners and held events erased, a new window under the same label starts afresh.
      std::shared_ptr<NativeWindow> dead(std::move(*it));
      windows_.erase(it);
      listeners_.erase(dead->label());
      held_events_.erase(dead->label());
      platform_->post([dead] {});
    }
  }
}

void App::on_page_lost(NativeWindow& window, const PageLoss& loss) {
  // The page's listeners died with it; the page loaded again says anew
  // what it listens to.
  listeners_.erase(window.label());
  if (!loss.reloading && !page_given_up(window.label())) {
    given_up_pages_.push_back(window.label());
  }
  for (auto& c : components_) c->on_page_lost(*this, window, loss);
}

void App::on_file_drop(NativeWindow& window, FileDrop drop) {
  for (auto& c : components_) c->on_file_drop(*this, window, drop);
}

// True keeps the window open and false lets it close. Without a hook the close goes ahead.
bool App::on_close_requested(NativeWindow& window) {
  if (!close_request_) return false;
  try {
    return close_request_(*this, window);
  } catch (const std::exception& e) {
    // Kept rather than lost: the program can still show or end it.
    log_err("The close request of window " + window.label() + " failed: " + e.what());
    return true;
  }
}

// A failed lookup is passed on unchanged. For HTML pages the hook's data is written into the body;
// if it does not fit in or the hook throws, the page is still served without it.
Result<ServedAsset> App::serve_page(std::string_view path) {
  auto r = context_.assets.serve(path);
  if (r && r->fallback) {
    log_err("Asset not found: " + std::string(path) + " (serving the entry document)");
  }
  if (r && r->mime == "text/html" && document_data_) {
    try {
      if (auto data = document_data_(*this, r->path);
          data && !embed_document_data(r->body, *data)) {
        log_out("The document data for " + r->path + " (" + std::to_string(data->size()) +
                " bytes) was left out; the page asks for it instead");
      }
    } catch (const std::exception& e) {
      log_err("The document data for " + r->path + " could not be made: " + e.what());
    }
  }
  return r;
}

std::vector<std::string> App::init_scripts(const std::string& label) {
  std::vector<std::string> out;
  // Comes first, so component scripts can already read the label. Dumping it as JSON adds quotes
  // and escapes, which makes it a valid script string.
  out.push_back("window.__LMX_WINDOW_LABEL__ = " + Json(label).dump() + ";");
  for (const auto& c : components_) {
    for (auto& s : c->init_scripts()) out.push_back(std::move(s));
  }
  return out;
}

// One fitting pattern is enough. With the protocol switched off, or an empty scope, no file is
// allowed.
bool App::local_file_allowed(const std::string& path) {
  const auto& sec = context_.config.security;
  if (!sec.asset_protocol_enabled) return false;
  return std::any_of(sec.asset_scope.begin(), sec.asset_scope.end(),
                     [&](const std::string& p) { return path_matches(p, path); });
}

// The order of these calls is the order in which the components are later prepared and
// initialised. Setting one of the hooks below a second time replaces the first.
Builder& Builder::plugin(std::unique_ptr<Component> component) {
  components_.push_back(std::move(component));
  return *this;
}

Builder& Builder::invoke_handler(InvokeHandler handler) {
  invoke_handler_ = std::move(handler);
  return *this;
}

Builder& Builder::setup(SetupHook hook) {
  setup_ = std::move(hook);
  return *this;
}

Builder& Builder::document_data(DocumentDataHook hook) {
  document_data_ = std::move(hook);
  return *this;
}

Builder& Builder::close_request(CloseRequestHook hook) {
  close_request_ = std::move(hook);
  return *this;
}

Result<std::unique_ptr<App>> Builder::build(Context context, std::unique_ptr<Platform> platform,
                                            std::vector<std::string> args, Paths paths) {
  // Wraps a finished platform as a factory. The shared holder keeps the lambda copyable although
  // the platform itself can only be moved, and it can hand the platform out just once.
  auto holder = std::make_shared<std::unique_ptr<Platform>>(std::move(platform));
  return build(
      std::move(context), [holder] { return std::move(*holder); }, std::move(args),
      std::move(paths));
}

Result<std::unique_ptr<App>> Builder::build(Context context, const PlatformFactory& make_platform,
                                            std::vector<std::string> args, Paths paths) {
  // The platform is still null here, so a component's prepare() must not use it. The hooks and
  // components are moved out of the builder, which therefore serves for one app.
  auto app = std::make_unique<App>(std::move(context), nullptr, std::move(args), std::move(paths));
  app->invoke_handler_ = std::move(invoke_handler_);
  app->setup_ = std::move(setup_);
  app->document_data_ = std::move(document_data_);
  app->close_request_ = std::move(close_request_);
  // The shell's own components (events, window operations, menus) come first;
  // the registered ones are initialised in registration order after them.
  std::vector<std::unique_ptr<Component>> all;
  all.push_back(std::make_unique<EventComponent>());
  all.push_back(std::make_unique<WindowComponent>());
  all.push_back(std::make_unique<MenuComponent>());
  for (auto& c : components_) all.push_back(std::move(c));
  components_.clear();
  for (auto& c : all) app->components_.push_back(std::move(c));
  // Nothing of the desktop starts before every component is prepared: a
  // second copy that hands over ends here without a display or web engine.
  for (auto& c : app->components_) {
    // The first failure ends the build, and the error names the component it came from.
    if (auto r = c->prepare(*app); !r) return err(std::string(c->name()) + ": " + r.error());
  }
  app->platform_ = make_platform();
  if (!app->platform_) return err("the desktop backend could not start");
  // The platform exists by now, so init() may use it, but there are no windows until run().
  for (auto& c : app->components_) {
    if (auto r = c->init(*app); !r) return err(std::string(c->name()) + ": " + r.error());
  }
  return app;
}

}  // namespace shell
