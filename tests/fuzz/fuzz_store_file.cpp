// The store file loader: whatever bytes lie in "store.json", loading gives
// an object (the file's, or an empty one with the file set aside), what
// it read it writes back, and that reads back with the same keys.

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "shell/components/store.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path& folder() {
  static const fs::path dir = [] {
    std::string tmpl = (fs::temp_directory_path() / "lmx-fuzz-store-XXXXXX").string();
    return fs::path(::mkdtemp(tmpl.data()));
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fs::path& dir = folder();
  const fs::path file = dir / "store.json";
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  shell::JsonStore store(file);
  if (!store.load().ok()) __builtin_trap();
  if (store.recovered() && store.size() != 0) __builtin_trap();
  for (const auto& key : store.keys()) {
    if (!store.get(key)) __builtin_trap();
  }
  // What was read is written back (a file with lone surrogates too), and
  // reads back with the same keys.
  const bool saved = store.save().ok();
  if (!store.recovered() && !saved) __builtin_trap();
  if (saved) {
    shell::JsonStore again(file);
    if (!again.load().ok() || again.recovered() || again.keys() != store.keys()) __builtin_trap();
  }
  // Set-aside copies pile up otherwise.
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) fs::remove(e.path(), ec);
  return 0;
}
