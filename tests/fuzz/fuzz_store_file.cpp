// The store file loader: whatever bytes lie in "store.json", loading gives
// an object (the file's, or an empty one with the file set aside) and the
// store can be written back.

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "shell/components/store.hpp"
#include "shell/json_text.hpp"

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
  if (!store.load().ok() || !store.data().is_object()) __builtin_trap();
  if (store.recovered() && !store.data().empty()) __builtin_trap();
  (void)shell::json_text(store.data(), 2);
  // Set-aside copies pile up otherwise.
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) fs::remove(e.path(), ec);
  return 0;
}
