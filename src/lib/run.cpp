#include "lib/run.hpp"

#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/system/screen_picker.hpp"
#include "lib/context.hpp"
#include "lib/dispatcher.hpp"
#include "lib/embedded.hpp"
#include "lib/host_settings.hpp"
#include "lib/memory_line.hpp"
#include "lib/page_loss.hpp"
#include "lib/quit.hpp"
#include "lib/setup.hpp"
#include "lib/shortcut_handler.hpp"
#include "lib/show_window.hpp"
#include "lib/startup_data.hpp"
#include "lib/startup_icons.hpp"
#include "lib/tray.hpp"
#include "lib/web_extensions.hpp"
#include "shell/app.hpp"
#include "shell/components/core_plugins.hpp"
#include "shell/components/drag.hpp"
#include "shell/components/drop.hpp"
#include "shell/components/global_shortcut.hpp"
#include "shell/components/opener.hpp"
#include "shell/components/page_memory.hpp"
#include "shell/components/process.hpp"
#include "shell/components/single_instance.hpp"
#include "shell/components/store.hpp"
#include "shell/log.hpp"

namespace lmx {
namespace {

constexpr size_t kConfigStack = size_t{8} * 1024 * 1024;
constexpr int kFailureExit = 101;

struct ConfigJob {
  std::optional<shell::Result<shell::Context>> result;
};

void* build_config(void* data) {
  auto* job = static_cast<ConfigJob*>(data);
  job->result.emplace(build_context(shell::AssetTable(embedded_page())));
  return nullptr;
}

// Builds the configuration on its own thread with an 8 MiB stack and waits
// for it.
shell::Result<shell::Context> configuration() {
  ConfigJob job;
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, kConfigStack);
  pthread_t thread{};
  const int rc = pthread_create(&thread, &attr, build_config, &job);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    shell::log_err(std::string("unable to create thread with 8MiB stack: ") + std::strerror(rc));
    std::exit(kFailureExit);
  }
  pthread_setname_np(thread, "lmx-config");
  pthread_join(thread, nullptr);
  return std::move(*job.result);
}

// Starts the program again in this process, with the arguments it was
// started with less those that keep the window hidden, and the one that
// shows it whatever the settings say (the user asked for the window).
// Returns only when that fails.
int restart_program(const std::vector<std::string>& args) {
  std::vector<std::string> kept;
  for (size_t i = 0; i < args.size(); ++i) {
    if (i > 0 && (args[i] == "--minimized" || args[i] == "--hidden" || args[i] == "-m" ||
                  args[i] == kRestartedArg)) {
      continue;
    }
    kept.push_back(args[i]);
  }
  kept.emplace_back(kRestartedArg);
  std::vector<char*> argv;
  argv.reserve(kept.size() + 1);
  for (auto& a : kept) argv.push_back(a.data());
  argv.push_back(nullptr);
  shell::log_out("Starting again");
  // By the program file's own path: a process started through
  // /proc/self/exe is named "exe" in process lists. That path is gone when
  // the file was replaced or removed meanwhile; the running image is
  // started again then.
  std::error_code ec;
  const std::string own = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  if (!ec) ::execv(own.c_str(), argv.data());
  ::execv("/proc/self/exe", argv.data());
  shell::log_err(std::string("Lumarix could not be started again: ") + std::strerror(errno));
  return kFailureExit;
}

bool has_arg(const std::vector<std::string>& args, const std::string& a) {
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == a) return true;
  }
  return false;
}

}  // namespace

int run(int argc, char** argv) {
  shell::set_log_prefix("[LMX] ");
  std::vector<std::string> args(argv, argv + argc);

  shell::Builder builder;
  builder.plugin(std::make_unique<shell::WindowStateComponent>());
  builder.plugin(std::make_unique<shell::DialogComponent>());
  builder.plugin(std::make_unique<shell::StoreComponent>());
  // The shortcut handler's flag lives as long as the registrar's handler.
  auto shown_by_press = std::make_shared<ShownByPress>();
  builder.plugin(std::make_unique<shell::GlobalShortcutComponent>(
      [shown_by_press](shell::App& app, const shell::Hotkey& /*hotkey*/, shell::HotkeyState state) {
        handle_global_shortcut(app, state, *shown_by_press);
      },
      "Show or hide the Lumarix window"));
  builder.plugin(std::make_unique<shell::OpenerComponent>());
  builder.plugin(std::make_unique<shell::ProcessComponent>());
  builder.plugin(
      std::make_unique<shell::AutostartComponent>(std::vector<std::string>{"--minimized"}));
  builder.plugin(std::make_unique<shell::SingleInstanceComponent>(on_second_instance));
  builder.plugin(std::make_unique<shell::DragComponent>());
  builder.plugin(std::make_unique<shell::DropComponent>());
  builder.plugin(std::make_unique<ScreenPickerComponent>());
  builder.plugin(std::make_unique<PageLossComponent>());
  // The release after a hide joins the page's trim of the working set.
  builder.plugin(std::make_unique<shell::PageMemoryComponent>(
      [](shell::App& app) { return hidden_trim_delay_ms(read_settings(app)); }));
  builder.plugin(std::make_unique<QuitComponent>());
  // The memory line follows the window and the tray's menu.
  auto pacer = std::make_shared<MemoryLinePacer>();
  builder.plugin(std::make_unique<MemoryLineWatch>(pacer));
  builder.invoke_handler(invoke_handler);
  // The first tab's program icons are made while the web process starts and
  // go to the page with its document.
  auto icons = std::make_shared<StartupIcons>();
  builder.setup([pacer, icons](shell::App& app) {
    TrayDeps tray;
    tray.pacer = pacer;
    auto r = setup_app_with(app, tray);
    icons->start(app);
    return r;
  });
  builder.document_data([icons](shell::App& app, std::string_view path) {
    return startup_document_data(app, path, icons.get());
  });
  builder.close_request(hide_on_close_request);

  auto context = configuration();
  if (!context) {
    shell::log_err("the generated configuration failed during its creation: " + context.error());
    return kFailureExit;
  }
  auto paths = shell::resolve_paths(context->config.identifier);
  if (!paths) {
    shell::log_err("error while running the application: " + paths.error());
    return kFailureExit;
  }
  shell::PlatformOptions options;
  options.identifier = context->config.identifier;
  options.local_data_dir = paths->local_data.string();
  // A WebDriver session may drive the main web view only when asked for.
  options.automation = has_arg(args, "--automation");
  options.web_extensions_dir = web_extensions_dir();
  // The desktop backend (display, web engine) starts only once every
  // component is prepared, so a second copy hands over without either.
  auto app = builder.build(
      std::move(*context), [&options] { return shell::make_platform(options); }, args, *paths);
  if (!app) {
    shell::log_err("error while running the application: " + app.error());
    return kFailureExit;
  }
  std::unique_ptr<shell::App> running = std::move(*app);
  const int code = running->run();
  const bool restart = running->restart_requested();
  // Everything the program holds (the single-instance lock, the web
  // engine's processes) is let go before it starts again.
  running.reset();
  return restart ? restart_program(args) : code;
}

}  // namespace lmx
