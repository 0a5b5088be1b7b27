/*
 * Works out which program icons the board's opening tab needs and makes them one at a time on the
 * main loop. The stored profile data is parsed once into a list of paths, then each turn makes one
 * icon and posts the next turn. Taking the result ends the work, so a turn still queued does
 * nothing. The JSON helpers treat missing or wrongly typed members as empty, which lets damaged
 * data give fewer icons instead of an exception.
 */
#include "lib/startup_icons.hpp"

#include <algorithm>
#include <set>
#include <string_view>
#include <utility>

#include "commands/board_files.hpp"
#include "lib/host_settings.hpp"
#include "shell/app.hpp"
#include "shell/components/store.hpp"

namespace lmx {
namespace {

bool is_quote(char c) { return c == '"' || c == '\''; }

std::string_view trim(std::string_view s) {
  constexpr std::string_view kSpace = " \t\n\r\f\v";
  const auto first = s.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(kSpace) - first + 1);
}

// As the page reads a widget's target: without surrounding spaces and
// matching quote pairs (nested ones too), then one stray quote at each end.
std::string strip_quotes(std::string_view text) {
  std::string_view s = trim(text);
  // Needing two characters keeps a lone quote from being paired with itself. For "'/opt/a b'" the
  // first pass removes the double quotes and the second the single ones, leaving /opt/a b.
  while (s.size() >= 2 && is_quote(s.front()) && s.front() == s.back()) {
    s = trim(s.substr(1, s.size() - 2));
  }
  if (!s.empty() && is_quote(s.front())) s = trim(s.substr(1));
  if (!s.empty() && is_quote(s.back())) s = trim(s.substr(0, s.size() - 1));
  return std::string(s);
}

// The pointer leads into the object passed in, so it is valid only while that object lives
// unchanged.
const shell::Json* member(const shell::Json& object, const char* key) {
  if (!object.is_object()) return nullptr;
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

std::string text_member(const shell::Json& object, const char* key) {
  const shell::Json* v = member(object, key);
  return v != nullptr && v->is_string() ? v->get<std::string>() : std::string();
}

const shell::Json& array_member(const shell::Json& object, const char* key) {
  // One shared empty array lets callers loop over the returned reference without checking whether
  // the member exists.
  static const shell::Json kNone = shell::Json::array();
  const shell::Json* v = member(object, key);
  return v != nullptr && v->is_array() ? *v : kNone;
}

const shell::Json* active_profile(const shell::Json& profile_data) {
  const shell::Json& profiles = array_member(profile_data, "profiles");
  const std::string active = text_member(profile_data, "activeProfileId");
  for (const auto& p : profiles) {
    if (p.is_object() && text_member(p, "id") == active) return &p;
  }
  return profiles.empty() || !profiles.front().is_object() ? nullptr : &profiles.front();
}

// Common tabs come before the profile's own. The name "general" is used only when both lists are
// empty; a first tab without a text id gives an empty string.
std::string first_tab_id(const shell::Json& profile_data, const shell::Json* profile) {
  for (const shell::Json* tabs : {&array_member(profile_data, "commonTabs"),
                                  profile != nullptr ? &array_member(*profile, "tabs") : nullptr}) {
    if (tabs != nullptr && !tabs->empty()) return text_member(tabs->front(), "id");
  }
  return "general";
}

}  // namespace

std::vector<std::string> first_tab_icon_paths(const shell::Json& profile_data, size_t limit) {
  std::vector<std::string> out;
  const shell::Json* first_launch = member(profile_data, "isFirstLaunch");
  // Only the boolean true marks a first launch. Text that failed to parse is not an object and so
  // also ends here with no paths.
  if (!profile_data.is_object() || (first_launch != nullptr && *first_launch == true)) return out;
  const shell::Json* profile = active_profile(profile_data);
  const std::string tab = first_tab_id(profile_data, profile);
  std::set<std::string> seen;
  for (const shell::Json* items :
       {&array_member(profile_data, "commonItems"),
        profile != nullptr ? &array_member(*profile, "items") : nullptr}) {
    if (items == nullptr) continue;
    for (const auto& item : *items) {
      if (out.size() >= limit) return out;
      if (text_member(item, "tabId") != tab || text_member(item, "type") != "app") continue;
      const shell::Json* icon_type = member(item, "iconType");
      // A missing or null icon type counts as "auto"; other values mean the widget does not show
      // its program's icon.
      if (icon_type != nullptr && !icon_type->is_null() && *icon_type != "auto") continue;
      std::string path = strip_quotes(text_member(item, "targetPath"));
      // Duplicates are found after the quotes are stripped, so a quoted and an unquoted form of
      // one path count once.
      if (!path.empty() && seen.insert(path).second) out.push_back(std::move(path));
    }
  }
  return out;
}

void StartupIcons::start(shell::App& app) {
  auto* stores = app.component<shell::StoreComponent>();
  if (stores == nullptr) return;
  auto opened = stores->open(kStoreFile);
  if (!opened) return;
  const auto text = (**opened).text("profile_data");
  if (!text) return;
  // With exceptions switched off, invalid JSON gives a discarded value, from which no paths are
  // found.
  const shell::Json board = shell::Json::parse(*text, nullptr, false);
  paths_ = first_tab_icon_paths(board, kStartupIconLimit);
  if (!paths_.empty()) {
    // The posted task shares ownership, so the object must already be held by a shared_ptr and
    // lives until its turn has run.
    app.platform().post([self = shared_from_this(), &app] { self->make_next(app); });
  }
}

void StartupIcons::make_next(shell::App& app) {
  if (taken_ || next_ >= paths_.size()) return;
  // The index moves on before the icon is made, so a path whose icon fails is skipped and not
  // tried again.
  const std::string& path = paths_[next_++];
  if (auto icon = get_app_icon(path, app.platform().file_icons())) made_[path] = std::move(*icon);
  if (next_ < paths_.size()) {
    app.platform().post([self = shared_from_this(), &app] { self->make_next(app); });
  }
}

shell::Json StartupIcons::take() {
  taken_ = true;
  // An empty object is left behind, so a second call returns no icons instead of the same ones.
  return std::exchange(made_, shell::Json::object());
}

}  // namespace lmx
