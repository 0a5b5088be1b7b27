/*
 * Assembles the shell's start-up context from files compiled into the program. build_context
 * parses two embedded JSON documents, has the shell turn them into a configuration, adds the
 * icon's bytes and stops at the first failure with its text.
 */
#include "lib/context.hpp"

#include <string>

#include "lib/embedded.hpp"

namespace lmx {

std::optional<std::span<const uint8_t>> find_embedded_data(std::string_view path) {
  for (const auto& f : embedded_data()) {
    if (f.path == path) return f.bytes;
  }
  return std::nullopt;
}

namespace {

shell::Result<shell::Json> embedded_json(std::string_view path) {
  auto bytes = find_embedded_data(path);
  if (!bytes) return shell::err("missing " + std::string(path));
  // The final false turns exceptions off, so malformed JSON comes back as a discarded value.
  auto doc = shell::Json::parse(bytes->begin(), bytes->end(), nullptr, false);
  if (doc.is_discarded()) return shell::err(std::string(path) + " is not valid JSON");
  return doc;
}

}  // namespace

shell::Result<shell::Context> build_context(shell::AssetTable page) {
  auto app = embedded_json("config/app.json");
  if (!app) return shell::err(app.error());
  auto caps = embedded_json("config/capabilities/default.json");
  if (!caps) return shell::err(caps.error());
  auto config = shell::parse_app_config(*app, {*caps});
  if (!config) return shell::err(config.error());
  // An empty name means no icon; a name without embedded bytes is an error.
  if (!config->window_icon.empty()) {
    auto icon = find_embedded_data(config->window_icon);
    if (!icon) return shell::err("the window icon " + config->window_icon + " is not built in");
    config->window_icon_png.assign(icon->begin(), icon->end());
  }
  return shell::Context{std::move(*config), page};
}

}  // namespace lmx
