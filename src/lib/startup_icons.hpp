#pragma once

// The program icons of the widgets on the tab the board opens on, made while
// the page's web process starts (the main loop has nothing else to do then)
// and handed to the page with its document, so that the board's first
// picture waits for no call to the host. They are a head start only: an icon
// missing here is asked for by the page as before.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "shell/json.hpp"

namespace shell {
class App;
}

namespace lmx {

// The most icons made ahead; a tab with more asks the host for the rest.
inline constexpr size_t kStartupIconLimit = 64;

// The paths whose program icon the stored board (`profile_data`) shows on
// the tab it opens on, in widget order, each once, at most `limit`. The tab
// is found as the page finds it: the first common tab, else the first tab of
// the active profile (the first profile when the active one is not stored);
// a first launch, which opens the guide, shows none. A widget shows its
// program's icon when it is a program widget whose icon is chosen
// automatically; its path is the target without surrounding spaces and
// quotes.
std::vector<std::string> first_tab_icon_paths(const shell::Json& profile_data, size_t limit);

class StartupIcons : public std::enable_shared_from_this<StartupIcons> {
 public:
  // Reads the stored board and makes its first tab's icons on the main loop,
  // one per turn, until they are all made or taken.
  void start(shell::App& app);
  // The icons made so far, {PATH: DATA_URL}; what is not made yet is left
  // to the page.
  shell::Json take();

 private:
  void make_next(shell::App& app);

  std::vector<std::string> paths_;
  size_t next_ = 0;
  shell::Json made_ = shell::Json::object();
  bool taken_ = false;
};

}  // namespace lmx
