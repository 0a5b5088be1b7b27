/*
 * Lists the folders of changes written aside, reports them to the log and to the main window's
 * page, and marks them once the notice is closed. The only state is on disk: a marker file inside
 * a folder drops it from the listing. Telling and closing both start from that same listing, so a
 * folder marked by one is no longer reported by the other.
 */
#include "lib/unsaved_copies.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

#include "lib/page_loss.hpp"
#include "shell/components/store.hpp"
#include "shell/log.hpp"
#include "shell/text.hpp"

namespace lmx {
namespace fs = std::filesystem;

std::vector<fs::path> unsaved_copy_folders(const shell::Paths& paths) {
  std::vector<fs::path> out;
  for (const fs::path& place : {paths.roaming_data, paths.local_data}) {
    if (place.empty()) continue;
    std::error_code ec;
    std::vector<fs::path> here;
    for (const auto& entry : fs::directory_iterator(place, ec)) {
      const std::string name = entry.path().filename().string();
      if (!name.starts_with(shell::StoreComponent::kUnsavedPrefix)) continue;
      std::error_code ignored;
      // is_directory follows symbolic links, so a link to a folder needs the second test to be
      // left out.
      if (!entry.is_directory(ignored) || entry.is_symlink(ignored)) continue;
      if (fs::exists(entry.path() / kUnsavedToldMark, ignored)) continue;
      here.push_back(entry.path());
    }
    // Named after their time: the name's order is theirs.
    std::sort(here.begin(), here.end());
    // Sorted within each place, with the roaming folders ahead of the local ones.
    out.insert(out.end(), here.begin(), here.end());
  }
  return out;
}

void tell_unsaved_copies(shell::App& app) {
  const auto folders = unsaved_copy_folders(app.paths());
  if (folders.empty()) return;
  shell::Json list = shell::Json::array();
  for (const auto& folder : folders) {
    shell::log_out("Changes written aside at the last end are in " +
                   shell::lossy_utf8(folder.string()));
    list.push_back(shell::lossy_utf8(folder.string()));
  }
  app.emit_when_listened(kMainWindow, kUnsavedCopiesEvent, shell::Json{{"folders", list}});
}

shell::Result<void> close_unsaved_copies_notice(const shell::Paths& paths) {
  for (const auto& folder : unsaved_copy_folders(paths)) {
    const fs::path mark = folder / kUnsavedToldMark;
    // Only the mark's existence counts, so nothing is written to it; O_NOFOLLOW makes the open
    // fail on a symbolic link.
    const int fd = ::open(mark.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    // The first failure ends the loop, but folders already marked stay marked, so another call
    // takes up only the rest.
    if (fd < 0) {
      return shell::err("cannot mark " + shell::lossy_utf8(folder.string()) +
                        " as told: " + std::strerror(errno));
    }
    ::close(fd);
  }
  return {};
}

}  // namespace lmx
