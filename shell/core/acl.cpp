/*
 * Keeps the grants that say which operations a page may call, and finds those that fit a given
 * caller. Capability documents are read into grants stored under keys such as "window|show", each
 * with label patterns, a local-only flag and optional scopes. A lookup returns the fitting grants,
 * and an empty result is what the app treats as a refusal. Scopes are only stored and handed out
 * here; no argument is compared with them.
 */
#include "shell/acl.hpp"

namespace shell {

// The pattern must cover the whole label. On a mismatch the last '*' takes one more character and
// matching resumes behind it. For "a*bc" and "abbc", the star first takes nothing, 'c' then fails
// against the second 'b', the star takes one 'b', and "bc" fits the rest.
bool label_matches(const std::string& pattern, const std::string& label) {
  // Iterative glob with '*' only.
  size_t p = 0;
  size_t l = 0;
  size_t star = std::string::npos;
  size_t mark = 0;
  while (l < label.size()) {
    // Tested before the literal case, so a '*' in the pattern stays a wildcard even where the
    // label holds a '*' itself.
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = l;
    } else if (p < pattern.size() && pattern[p] == label[l]) {
      ++p;
      ++l;
    } else if (star != std::string::npos) {
      p = star + 1;
      l = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // Trailing stars may stand for nothing: "main*" fits "main", but "main-x" does not, as "-x" is
  // left over.
  return p == pattern.size();
}

// Grants under one key add up, whereas a second global scope for a component replaces the first.
void Acl::add(const std::string& key, Grant grant) { grants_[key].push_back(std::move(grant)); }

void Acl::set_global_scope(const std::string& component, Json allow, Json deny) {
  global_scopes_[component] = {std::move(allow), std::move(deny)};
}

// One fitting pattern in either list is enough, and a grant with both lists empty fits nobody. The
// pointers lead into the stored lists, so adding a grant under the same key can invalidate them.
std::vector<const Grant*> Acl::match(const std::string& key, const std::string& window_label,
                                     const std::string& webview_label, bool local_origin) const {
  std::vector<const Grant*> out;
  auto it = grants_.find(key);
  if (it == grants_.end()) return out;
  for (const auto& g : it->second) {
    if (g.local_only && !local_origin) continue;
    bool hit = false;
    for (const auto& w : g.windows) hit = hit || label_matches(w, window_label);
    for (const auto& w : g.webviews) hit = hit || label_matches(w, webview_label);
    if (hit) out.push_back(&g);
  }
  return out;
}

// Null means no global scope was set for the component, which differs from a scope with an empty
// list.
const Json* Acl::global_scope_allow(const std::string& component) const {
  auto it = global_scopes_.find(component);
  return it == global_scopes_.end() ? nullptr : &it->second.first;
}

const Json* Acl::global_scope_deny(const std::string& component) const {
  auto it = global_scopes_.find(component);
  return it == global_scopes_.end() ? nullptr : &it->second.second;
}

std::vector<std::string> Acl::operations() const {
  std::vector<std::string> out;
  out.reserve(grants_.size());
  for (const auto& [k, _] : grants_) out.push_back(k);
  return out;
}

namespace {

// A missing key gives an empty list; only a wrong type is an error.
Result<std::vector<std::string>> string_list(const Json& doc, const char* key) {
  std::vector<std::string> out;
  auto it = doc.find(key);
  if (it == doc.end()) return out;
  if (!it->is_array()) return err(std::string("capability: \"") + key + "\" must be a list");
  for (const auto& v : *it) {
    if (!v.is_string()) return err(std::string("capability: \"") + key + "\" must hold texts");
    out.push_back(v.get<std::string>());
  }
  return out;
}

}  // namespace

Result<void> Acl::add_capability(const Json& doc) {
  if (!doc.is_object()) return err("capability: not an object");
  auto windows = string_list(doc, "windows");
  if (!windows) return err(windows.error());
  auto webviews = string_list(doc, "webviews");
  if (!webviews) return err(webviews.error());
  const bool local = doc.value("local", true);

  Grant base;
  base.windows = *windows;
  base.webviews = *webviews;
  base.local_only = local;

  if (auto it = doc.find("allow"); it != doc.end()) {
    if (!it->is_object()) return err("capability: \"allow\" must be an object");
    for (const auto& [component, ops] : it->items()) {
      if (!ops.is_array()) return err("capability: operations of " + component + " must be a list");
      for (const auto& op : ops) {
        if (!op.is_string()) return err("capability: operation names must be texts");
        // Builds the key that routing looks up: "window" and "show" give "window|show".
        add(component + "|" + op.get<std::string>(), base);
      }
    }
  }
  if (auto it = doc.find("scoped"); it != doc.end()) {
    if (!it->is_array()) return err("capability: \"scoped\" must be a list");
    for (const auto& s : *it) {
      if (!s.is_object() || !s.contains("operation") || !s["operation"].is_string()) {
        return err("capability: a scoped grant needs an operation");
      }
      // The operation here is already a full key, such as "window|show". The scoped grant stands
      // beside any plain grant for that key and does not narrow it.
      Grant g = base;
      g.scope_allow = s.value("allow", Json::array());
      g.scope_deny = s.value("deny", Json::array());
      add(s["operation"].get<std::string>(), std::move(g));
    }
  }
  if (auto it = doc.find("globalScopes"); it != doc.end()) {
    if (!it->is_object()) return err("capability: \"globalScopes\" must be an object");
    for (const auto& [component, scope] : it->items()) {
      set_global_scope(component, scope.value("allow", Json::array()),
                       scope.value("deny", Json::array()));
    }
  }
  return {};
}

}  // namespace shell
