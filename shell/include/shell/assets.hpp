#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shell/result.hpp"

namespace shell {

// One file of the embedded page: its path (beginning with "/") and its
// bytes as a Brotli stream.
struct AssetEntry {
  std::string_view path;
  std::span<const uint8_t> brotli;
};

struct ServedAsset {
  std::string path;  // the entry actually served
  std::string mime;
  std::vector<uint8_t> body;
  bool fallback = false;  // the requested path was not in the table
};

class AssetTable {
 public:
  AssetTable() = default;
  explicit AssetTable(std::span<const AssetEntry> entries) : entries_(entries) {}

  [[nodiscard]] const AssetEntry* find(std::string_view path) const;
  [[nodiscard]] std::span<const AssetEntry> entries() const { return entries_; }

  // Answers a request path: "/" is "/index.html"; a path that is not in the
  // table gets the entry document (and fallback = true).
  [[nodiscard]] Result<ServedAsset> serve(std::string_view request_path) const;

 private:
  std::span<const AssetEntry> entries_;
};

Result<std::vector<uint8_t>> brotli_decompress(std::span<const uint8_t> data);
std::string mime_for_path(std::string_view path);

}  // namespace shell
