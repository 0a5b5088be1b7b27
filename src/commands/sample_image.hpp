#pragma once

#include <filesystem>
#include <span>

#include "shell/json.hpp"
#include "shell/result.hpp"

namespace lmx {

inline constexpr const char* kSampleImageName = "lmx_icon.png";

// The guide's sample picture in the roaming data folder: written once from
// the copy inside the program (never over an existing file), then its path.
// `folder` is the program's roaming data folder; empty when none is known.
shell::Result<shell::Json> get_sample_image_path(const std::filesystem::path& folder,
                                                 std::span<const uint8_t> picture);

}  // namespace lmx
