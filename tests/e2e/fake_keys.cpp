// Types key combinations into a KWin Wayland session through the
// compositor's fake-input protocol, as a real keyboard would: the keys reach
// the compositor's own shortcut handling, whatever window has the focus.
//
//   lmx_fake_keys ctrl+shift+space [alt+e ...]
//
// Each combination is pressed in order (modifiers first) and released in
// reverse. Exits 0 once the compositor has taken every event, 1 on an
// unknown key name, 2 when the session offers no fake input (another
// compositor, or a client that KWin does not allow to use it).

#include <linux/input-event-codes.h>
#include <wayland-client.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "fake-input-client-protocol.h"

namespace {

struct KeyName {
  std::string_view name;
  uint32_t code;
};

// Linux input event codes of the keys the tests type.
constexpr KeyName kKeys[] = {
    {"ctrl", KEY_LEFTCTRL},  {"shift", KEY_LEFTSHIFT}, {"alt", KEY_LEFTALT},
    {"super", KEY_LEFTMETA}, {"space", KEY_SPACE},     {"e", KEY_E},
};

std::optional<uint32_t> key_code(std::string_view name) {
  for (const auto& k : kKeys) {
    if (k.name == name) return k.code;
  }
  return std::nullopt;
}

// "ctrl+shift+space" -> its key codes in pressing order.
std::optional<std::vector<uint32_t>> parse_combination(std::string_view text) {
  std::vector<uint32_t> codes;
  while (true) {
    const auto plus = text.find('+');
    auto code = key_code(text.substr(0, plus));
    if (!code) return std::nullopt;
    codes.push_back(*code);
    if (plus == std::string_view::npos) return codes;
    text.remove_prefix(plus + 1);
  }
}

struct Globals {
  org_kde_kwin_fake_input* fake_input = nullptr;
};

void on_global(void* data, wl_registry* registry, uint32_t name, const char* interface,
               uint32_t version) {
  auto* globals = static_cast<Globals*>(data);
  // keyboard_key came with version 4.
  if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4) {
    globals->fake_input = static_cast<org_kde_kwin_fake_input*>(
        wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4));
  }
}

void on_global_remove(void* /*data*/, wl_registry* /*registry*/, uint32_t /*name*/) {}

constexpr wl_registry_listener kRegistryListener{on_global, on_global_remove};

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::vector<uint32_t>> combinations;
  for (int i = 1; i < argc; ++i) {
    auto codes = parse_combination(argv[i]);
    if (!codes) {
      std::fprintf(stderr, "lmx_fake_keys: unknown key in %s\n", argv[i]);
      return 1;
    }
    combinations.push_back(std::move(*codes));
  }

  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "lmx_fake_keys: no Wayland display to connect to\n");
    return 2;
  }
  Globals globals;
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kRegistryListener, &globals);
  wl_display_roundtrip(display);
  if (globals.fake_input == nullptr) {
    std::fprintf(stderr, "lmx_fake_keys: the compositor offers this client no fake input\n");
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return 2;
  }

  org_kde_kwin_fake_input_authenticate(globals.fake_input, "Lumarix tests",
                                       "types the keys of end-to-end tests");
  for (const auto& codes : combinations) {
    for (const uint32_t code : codes) {
      org_kde_kwin_fake_input_keyboard_key(globals.fake_input, code, WL_KEYBOARD_KEY_STATE_PRESSED);
    }
    for (auto it = codes.rbegin(); it != codes.rend(); ++it) {
      org_kde_kwin_fake_input_keyboard_key(globals.fake_input, *it, WL_KEYBOARD_KEY_STATE_RELEASED);
    }
  }
  // The round trip returns once the compositor has handled every request
  // before it.
  const int status = wl_display_roundtrip(display) < 0 ? 2 : 0;
  org_kde_kwin_fake_input_destroy(globals.fake_input);
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  return status;
}
