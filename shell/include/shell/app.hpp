#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/config.hpp"
#include "shell/invoke.hpp"
#include "shell/json.hpp"
#include "shell/paths.hpp"
#include "shell/platform.hpp"
#include "shell/result.hpp"

namespace shell {

class App;

// A shell component: a plugin reached by the page as "plugin:NAME|OP",
// and hooks into the application's life.
class Component {
 public:
  virtual ~Component() = default;
  [[nodiscard]] virtual std::string_view name() const = 0;
  // Called while the application is built, in registration order, before
  // the desktop backend starts: `app.platform()` is not there yet. A
  // component may end the process here (a second copy hands over).
  virtual Result<void> prepare(App& app);
  // Called while the application is built, in registration order, once the
  // desktop backend runs.
  virtual Result<void> init(App& app);
  virtual void on_window_created(App& app, NativeWindow& window);
  virtual void on_window_event(App& app, NativeWindow& window, WindowEvent event);
  virtual void on_file_drop(App& app, NativeWindow& window, const FileDrop& drop);
  // A window's page died with its web process (see WindowHost).
  virtual void on_page_lost(App& app, NativeWindow& window, const PageLoss& loss);
  virtual void on_exit(App& app);
  // Scripts run in every page before its own scripts.
  [[nodiscard]] virtual std::vector<std::string> init_scripts() const;
  // Runs operation `op`; false when the component has no such operation.
  virtual bool handle(std::string_view op, Invoke& call);
};

using InvokeHandler = std::function<bool(Invoke& call)>;
using SetupHook = std::function<Result<void>(App& app)>;
// The data a page document is served with (shell/document_data.hpp): the
// JSON text for the document at `path` (e.g. "/index.html"), or nothing.
using DocumentDataHook = std::function<std::optional<std::string>(App& app, std::string_view path)>;
// Answers a request of the desktop to close `window`: true when the program
// has dealt with it (the window stays, hidden for instance), false to let
// the window be destroyed. Without a hook every such window is destroyed.
using CloseRequestHook = std::function<bool(App& app, NativeWindow& window)>;

class App final : public WindowHost {
 public:
  App(Context context, std::unique_ptr<Platform> platform, std::vector<std::string> args,
      Paths paths);
  ~App() override;
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // Runs the event loop until quit; returns the exit code.
  int run();
  // Ends the event loop; the process then exits with `code`.
  void exit(int code);
  // Ends the event loop as exit(0) does, and asks the caller of run() to
  // start the program again.
  void restart();
  [[nodiscard]] bool restart_requested() const { return restart_requested_; }

  [[nodiscard]] NativeWindow* get_window(std::string_view label) const;
  [[nodiscard]] std::vector<NativeWindow*> windows() const;
  // Sends an event to every page that listens to it.
  void emit(const std::string& event, const Json& payload);
  // Sends an event to the pages of one window.
  void emit_to(const std::string& label, const std::string& event, const Json& payload);
  void listen(const std::string& label, const std::string& event);
  void unlisten(const std::string& label, const std::string& event);
  // Sends an event to the pages of one window once one of them listens to
  // it (at once when one does): for what a page must hear even when it is
  // still starting. A later one of the same name replaces it while held.
  void emit_when_listened(const std::string& label, const std::string& event, const Json& payload);
  // Whether the window's page died and is not loaded again.
  [[nodiscard]] bool page_given_up(std::string_view label) const;

  [[nodiscard]] const AppConfig& config() const { return context_.config; }
  [[nodiscard]] const AssetTable& assets() const { return context_.assets; }
  [[nodiscard]] const Paths& paths() const { return paths_; }
  [[nodiscard]] const std::vector<std::string>& args() const { return args_; }
  [[nodiscard]] Platform& platform() { return *platform_; }

  template <class C>
  [[nodiscard]] C* component() const {
    for (const auto& c : components_) {
      if (auto* p = dynamic_cast<C*>(c.get())) return p;
    }
    return nullptr;
  }

  // The bridge: routes one page call (used by the backend and by tests).
  void dispatch(NativeWindow* window, const std::string& label, BridgeMessage message);

  // WindowHost
  void on_message(NativeWindow& window, BridgeMessage message) override;
  void on_window_event(NativeWindow& window, WindowEvent event) override;
  void on_file_drop(NativeWindow& window, FileDrop drop) override;
  void on_page_lost(NativeWindow& window, const PageLoss& loss) override;
  bool on_close_requested(NativeWindow& window) override;
  Result<ServedAsset> serve_page(std::string_view path) override;
  std::vector<std::string> init_scripts(const std::string& label) override;
  bool local_file_allowed(const std::string& path) override;

 private:
  friend class Builder;
  Result<void> create_windows();
  // Sends a checked call to its component or to the program's handler.
  void route(Invoke& call, Json args, const std::string& label, bool local_origin);

  Context context_;
  std::unique_ptr<Platform> platform_;
  std::vector<std::string> args_;
  Paths paths_;
  std::vector<std::unique_ptr<Component>> components_;
  InvokeHandler invoke_handler_;
  SetupHook setup_;
  DocumentDataHook document_data_;
  CloseRequestHook close_request_;
  std::vector<std::unique_ptr<NativeWindow>> windows_;
  std::map<std::string, std::vector<std::string>> listeners_;  // label -> events
  // label -> event -> payload text, until a page of the window listens
  std::map<std::string, std::map<std::string, std::string>> held_events_;
  std::vector<std::string> given_up_pages_;  // labels
  bool exiting_ = false;
  bool restart_requested_ = false;
};

using PlatformFactory = std::function<std::unique_ptr<Platform>()>;

class Builder {
 public:
  Builder& plugin(std::unique_ptr<Component> component);
  Builder& invoke_handler(InvokeHandler handler);
  Builder& setup(SetupHook hook);
  Builder& document_data(DocumentDataHook hook);
  Builder& close_request(CloseRequestHook hook);
  // Creates the application: prepares every component in registration
  // order, then starts the desktop backend from `make_platform` and
  // initialises every component in registration order.
  Result<std::unique_ptr<App>> build(Context context, const PlatformFactory& make_platform,
                                     std::vector<std::string> args, Paths paths);
  Result<std::unique_ptr<App>> build(Context context, std::unique_ptr<Platform> platform,
                                     std::vector<std::string> args, Paths paths);

 private:
  std::vector<std::unique_ptr<Component>> components_;
  InvokeHandler invoke_handler_;
  SetupHook setup_;
  DocumentDataHook document_data_;
  CloseRequestHook close_request_;
};

}  // namespace shell
