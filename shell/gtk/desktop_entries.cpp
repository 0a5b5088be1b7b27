/*
 * Finds a program's icon by resolving the program to its real file, then comparing that file with
 * the one each installed desktop entry names. Entries are ranked in one pass, and the best icon so
 * far is held by a reference of its own.
 */
#include "desktop_entries.hpp"

#include <gio/gdesktopappinfo.h>
#include <stdlib.h>

#include <memory>

namespace shell::gtk {
namespace {

struct GFreeText {
  void operator()(gchar* p) const { g_free(p); }
};
using Text = std::unique_ptr<gchar, GFreeText>;

// The real file a program name or path stands for; empty when there is
// none.
std::string program_file(const char* program) {
  // An entry may have no executable, so null is accepted here.
  if (program == nullptr || program[0] == '\0') return {};
  Text found(g_find_program_in_path(program));
  if (!found) return {};
  char* real = ::realpath(found.get(), nullptr);
  if (real == nullptr) return {};
  std::string out(real);
  ::free(real);  // NOLINT(cppcoreguidelines-no-malloc): realpath's buffer
  return out;
}

}  // namespace

GIcon* program_entry_icon(const std::string& program) {
  const std::string target = program_file(program.c_str());
  if (target.empty()) return nullptr;
  GList* apps = g_app_info_get_all();
  GIcon* best = nullptr;
  // A hidden TryExec match (4) still beats a shown Exec match (2 + 1 = 3).
  int best_rank = 0;
  for (GList* it = apps; it != nullptr; it = it->next) {
    auto* info = G_APP_INFO(it->data);
    if (!G_IS_DESKTOP_APP_INFO(info) || g_app_info_get_icon(info) == nullptr) continue;
    Text try_exec(g_desktop_app_info_get_string(G_DESKTOP_APP_INFO(info), "TryExec"));
    int rank = 0;
    if (try_exec && program_file(try_exec.get()) == target) {
      rank = 4;
    } else if (program_file(g_app_info_get_executable(info)) == target) {
      rank = 2;
    }
    if (rank != 0 && g_app_info_should_show(info) != FALSE) ++rank;
    // Strictly greater, so the first of equally ranked entries stays.
    if (rank > best_rank) {
      best_rank = rank;
      if (best != nullptr) g_object_unref(best);
      // The entry owns its icon, so this reference keeps it valid after the list is freed.
      best = G_ICON(g_object_ref(g_app_info_get_icon(info)));
    }
  }
  g_list_free_full(apps, g_object_unref);
  return best;
}

}  // namespace shell::gtk
