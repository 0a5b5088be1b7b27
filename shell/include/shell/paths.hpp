#pragma once

#include <filesystem>
#include <string>

#include "shell/result.hpp"

namespace shell {

// The application's data folders.
struct Paths {
  std::filesystem::path roaming_data;  // settings, store, window geometry
  std::filesystem::path local_data;    // web view data and cache
};

// $XDG_CONFIG_HOME/<identifier> and $XDG_DATA_HOME/<identifier>, with the
// usual fallbacks below $HOME. Fails when neither is known.
Result<Paths> resolve_paths(const std::string& identifier);

}  // namespace shell
