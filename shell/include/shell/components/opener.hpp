#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shell/app.hpp"

namespace shell {

// Opens addresses and paths with their default programs and reveals items
// in the file manager ("plugin:opener|open_url", "open_path",
// "reveal_item_in_dir"). Every operation is held to the scope entries of
// the grants that let the call through together with the component's
// global scope: `url` entries for addresses, `path` entries for paths; a
// deny entry always wins.
class OpenerComponent final : public Component {
 public:
  [[nodiscard]] std::string_view name() const override { return "opener"; }
  bool handle(std::string_view op, Invoke& call) override;
  // Links with target "_blank" to web, mail and telephone addresses open
  // with the default program instead of inside the page.
  [[nodiscard]] std::vector<std::string> init_scripts() const override;
};

}  // namespace shell
