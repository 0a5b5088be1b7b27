/*
 * Encodes RGBA pixels as a PNG in memory with libpng's simplified API, in two passes: one to learn
 * the size, one to write.
 */
#include "commands/png.hpp"

#include <png.h>

#include <string>

namespace lmx {

shell::Result<std::vector<uint8_t>> encode_png(const std::vector<uint8_t>& rgba, uint32_t width,
                                               uint32_t height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // With a null buffer libpng only reports the size needed; row stride 0 means tightly packed
  // rows, width * 4 bytes each.
  if (png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr) == 0) {
    std::string message = image.message;
    png_image_free(&image);
    return shell::err("Failed to encode PNG: " + message);
  }
  std::vector<uint8_t> out(size);
  if (png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr) == 0) {
    std::string message = image.message;
    png_image_free(&image);
    return shell::err("Failed to encode PNG: " + message);
  }
  out.resize(size);
  return out;
}

}  // namespace lmx
