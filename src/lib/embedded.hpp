#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "shell/assets.hpp"

namespace lmx {

// A file compiled into the program, stored as it is.
struct EmbeddedFile {
  std::string_view path;
  std::span<const uint8_t> bytes;
};

// Generated at build time: the page (Brotli streams) and the program's own
// data files (configuration, icons).
std::span<const shell::AssetEntry> embedded_page();
std::span<const EmbeddedFile> embedded_data();

std::optional<std::span<const uint8_t>> find_embedded_data(std::string_view path);

}  // namespace lmx
