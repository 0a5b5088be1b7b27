// Page calls through the real bridge: the message decoder, the permission
// check, the shell's and the program's components and the program's command
// table, over the fake desktop, with data folders in a temporary folder.
//
// Input: the first byte picks the calling window, whether the page is the
// program's own and whether the call attaches a text argument; the rest is
// the message's JSON text (and, after a NUL, the attached text).

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "fake_platform.hpp"
#include "lib/context.hpp"
#include "lib/dispatcher.hpp"
#include "lib/embedded.hpp"
#include "shell/app.hpp"
#include "shell/components/core_plugins.hpp"
#include "shell/components/global_shortcut.hpp"
#include "shell/components/opener.hpp"
#include "shell/components/store.hpp"
#include "shell/json_text.hpp"

namespace {

namespace fs = std::filesystem;

struct World {
  fs::path root;
  fake::Platform* platform = nullptr;
  std::unique_ptr<shell::App> app;

  World() {
    std::string tmpl = (fs::temp_directory_path() / "lmx-fuzz-XXXXXX").string();
    root = ::mkdtemp(tmpl.data());
    // Everything a command writes lands below the temporary folder.
    for (const char* v : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "TMPDIR"}) {
      const fs::path dir = root / v;
      fs::create_directories(dir);
      ::setenv(v, dir.c_str(), 1);
    }
    shell::Builder b;
    b.plugin(std::make_unique<shell::WindowStateComponent>());
    b.plugin(std::make_unique<shell::DialogComponent>());
    b.plugin(std::make_unique<shell::StoreComponent>());
    b.plugin(std::make_unique<shell::GlobalShortcutComponent>(
        [](shell::App&, const shell::Hotkey&, shell::HotkeyState) {}));
    b.plugin(std::make_unique<shell::OpenerComponent>());
    b.plugin(std::make_unique<shell::AutostartComponent>(std::vector<std::string>{"--minimized"}));
    b.invoke_handler([](shell::Invoke& call) {
      // Reads the whole of /proc and trims memory: slow, and it decodes no
      // argument.
      if (call.cmd == "trim_working_set") return false;
      return lmx::invoke_handler(call);
    });
    auto ctx = lmx::build_context(shell::AssetTable(lmx::embedded_page()));
    auto p = std::make_unique<fake::Platform>();
    platform = p.get();
    auto built = b.build(std::move(ctx.value()), std::move(p), {"lmx"},
                         shell::Paths{root / "roaming", root / "local"});
    app = std::move(built.value());
    app->run();
  }
  ~World() {
    app.reset();
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // Forgets what the fake desktop recorded, so memory stays flat.
  void forget() {
    platform->delayed.clear();
    platform->popped_menus.clear();
    platform->dialog_fake.messages.clear();
    platform->dialog_fake.opens.clear();
    platform->dialog_fake.saves.clear();
    platform->opener_fake.calls.clear();
    platform->icons_fake.requests.clear();
    platform->clipboard_fake.file_uris.clear();
    for (auto* w : app->windows()) {
      auto* fw = static_cast<fake::Window*>(w);
      fw->calls.clear();
      fw->timeline.clear();
      fw->events.clear();
    }
  }
};

World& world() {
  static World w;
  return w;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  World& w = world();
  if (size == 0) return 0;
  const std::string label = (data[0] & 1) != 0 ? "eyedropper" : "main";
  const bool local = (data[0] & 2) == 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  shell::BridgeMessage m;
  m.local_origin = local;
  // What goes back to the page must always be writable as text, and an
  // error never carries more than a bounded text, whatever was sent.
  m.reply = [](const shell::Json& envelope) {
    (void)shell::json_text(envelope);
    const auto error = envelope.find("error");
    if (error != envelope.end() &&
        (!error->is_string() || error->get_ref<const std::string&>().size() >
                                    shell::kMaxErrorBytes + shell::kExcerptBytes)) {
      __builtin_trap();
    }
  };
  // With the third bit set, a NUL splits the input into a call's text and
  // the text argument it attaches, as the page sends a long one.
  const size_t nul = (data[0] & 4) != 0 ? text.find('\0') : std::string_view::npos;
  const auto decoded =
      nul != std::string_view::npos
          ? shell::decode_bridge_message(text.substr(0, nul), std::string(text.substr(nul + 1)), m)
          : shell::decode_bridge_message(text, m);
  if (!decoded) return 0;
  if (shell::NativeWindow* window = w.app->get_window(label)) {
    w.app->dispatch(window, label, std::move(m));
    w.platform->drain();
  }
  w.forget();
  return 0;
}
