#pragma once

#include <map>
#include <vector>

#include "shell/app.hpp"
#include "shell/desktop.hpp"
#include "shell/json.hpp"

namespace shell {

// Reads a page's menu description:
// [{"kind": "item"|"submenu"|"separator", "id", "text", "enabled", "items"}].
Result<std::vector<MenuEntry>> parse_menu_entries(const Json& items);

// Native context menus for the pages: "new" builds a menu from its entries
// and answers its id; "popup" shows it at the cursor and answers, once the
// menu has closed, {"chosen": id or null}.
class MenuComponent final : public Component {
 public:
  [[nodiscard]] std::string_view name() const override { return "menu"; }
  bool handle(std::string_view op, Invoke& call) override;

 private:
  std::map<int64_t, std::vector<MenuEntry>> menus_;
  int64_t next_id_ = 1;
};

}  // namespace shell
