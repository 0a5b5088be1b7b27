#pragma once

#include <cstdint>
#include <vector>

#include "shell/result.hpp"

namespace lmx {

// A PNG file of 8-bit RGBA pixels (`rgba` holds width * height * 4 bytes,
// rows top down). Fails with "Failed to encode PNG: " and the encoder's text.
shell::Result<std::vector<uint8_t>> encode_png(const std::vector<uint8_t>& rgba, uint32_t width,
                                               uint32_t height);

}  // namespace lmx
