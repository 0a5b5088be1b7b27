#include "commands/sample_image.hpp"

#include <system_error>

#include "shell/components/store.hpp"

namespace lmx {

namespace fs = std::filesystem;

shell::Result<shell::Json> get_sample_image_path(const fs::path& folder,
                                                 std::span<const uint8_t> picture) {
  if (folder.empty()) return shell::err("Failed to get app data directory");
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(folder, ec))) fs::create_directories(folder, ec);
  const fs::path file = folder / kSampleImageName;
  if (!fs::exists(fs::symlink_status(file, ec))) {
    // Written under a temporary name and renamed, so a partial picture never
    // stands under the final name. A failure shows only as a missing image.
    (void)shell::write_file_atomic(
        file, std::string_view(reinterpret_cast<const char*>(picture.data()), picture.size()));
  }
  return shell::Json(file.string());
}

}  // namespace lmx
