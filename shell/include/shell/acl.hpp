#pragma once

#include <map>
#include <string>
#include <vector>

#include "shell/json.hpp"
#include "shell/result.hpp"

namespace shell {

// One allowed operation ("component|op") for a set of windows.
struct Grant {
  std::vector<std::string> windows;   // window label patterns
  std::vector<std::string> webviews;  // web-view label patterns
  bool local_only = true;
  Json scope_allow = Json::array();
  Json scope_deny = Json::array();
};

// The permission table: which plugin operations a page may call.
class Acl {
 public:
  void add(const std::string& key, Grant grant);
  void set_global_scope(const std::string& component, Json allow, Json deny);

  // The grants of `key` that match the calling window; empty when refused.
  [[nodiscard]] std::vector<const Grant*> match(const std::string& key,
                                                const std::string& window_label,
                                                const std::string& webview_label,
                                                bool local_origin) const;
  [[nodiscard]] const Json* global_scope_allow(const std::string& component) const;
  [[nodiscard]] const Json* global_scope_deny(const std::string& component) const;
  [[nodiscard]] size_t operation_count() const { return grants_.size(); }
  [[nodiscard]] std::vector<std::string> operations() const;

  // Reads one capability document:
  // {"identifier", "windows": [...], "webviews": [...], "local": bool,
  //  "allow": {component: [op, ...]},
  //  "scoped": [{"operation": "component|op", "allow": [...], "deny": [...]}],
  //  "globalScopes": {component: {"allow": [...], "deny": [...]}}}
  Result<void> add_capability(const Json& doc);

 private:
  std::map<std::string, std::vector<Grant>> grants_;
  std::map<std::string, std::pair<Json, Json>> global_scopes_;
};

// Label patterns: exact text, with "*" matching any run of characters.
bool label_matches(const std::string& pattern, const std::string& label);

}  // namespace shell
