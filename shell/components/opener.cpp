/*
 * Decides whether a page may open an address or a path, or reveal files, and passes what is
 * allowed to the platform's opener. Each operation reads its argument, collects the scope entries
 * that apply to the call, matches the argument against them and only then acts. A script for the
 * pages turns clicks on links meant for a new window into "open_url" calls, which go through the
 * same check.
 */
#include "shell/components/opener.hpp"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <system_error>

#include "../core/glob.hpp"
#include "shell/args.hpp"
#include "shell/text.hpp"

namespace shell {
namespace {

// Holds pointers into the call's grants and the app's configuration, not copies, so it must not
// outlive either of them. handle builds one per call.
struct Scope {
  std::vector<const Json*> allow;
  std::vector<const Json*> deny;
};

// Adds to what `out` already holds, which lets scope_of merge several lists. Entries that are not
// objects are left out, since permitted looks up a key in each one.
void add_entries(std::vector<const Json*>& out, const Json* list) {
  if (list == nullptr || !list->is_array()) return;
  for (const auto& e : *list) {
    if (e.is_object()) out.push_back(&e);
  }
}

// The scope entries of the grants that let the call through, with the
// component's global scope.
Scope scope_of(const Invoke& call) {
  Scope s;
  for (const Grant* g : call.grants) {
    add_entries(s.allow, &g->scope_allow);
    add_entries(s.deny, &g->scope_deny);
  }
  if (call.app != nullptr) {
    const Acl& acl = call.app->config().acl;
    add_entries(s.allow, acl.global_scope_allow("opener"));
    add_entries(s.deny, acl.global_scope_deny("opener"));
  }
  return s;
}

// The address with its scheme in lower case, as URL parsers give it.
std::string normalise_url(const std::string& url) {
  const size_t colon = url.find(':');
  if (colon == std::string::npos || colon == 0 ||
      std::isalpha(static_cast<unsigned char>(url[0])) == 0) {
    return url;
  }
  std::string out = url;
  for (size_t i = 0; i < colon; ++i) {
    const auto c = static_cast<unsigned char>(out[i]);
    if (std::isalnum(c) == 0 && c != '+' && c != '-' && c != '.') return url;
    out[i] = static_cast<char>(std::tolower(c));
  }
  return out;
}

// One matching deny entry refuses, whatever the allow entries say, and with no matching allow
// entry the answer is no. An entry without a string under `key` matches nothing, so a "path" entry
// has no effect on addresses.
template <class Match>
bool permitted(const Scope& scope, const char* key, Match match) {
  auto hits = [&](const std::vector<const Json*>& entries) {
    for (const Json* e : entries) {
      auto it = e->find(key);
      if (it != e->end() && it->is_string() && match(it->get<std::string>())) return true;
    }
    return false;
  };
  return !hits(scope.deny) && hits(scope.allow);
}

// A NUL would cut the text short on its way to the system: such a text is
// never let through.
bool has_nul(const std::string& s) { return s.find('\0') != std::string::npos; }

// Only the patterns see the normalised address; handle passes the original text on to the opener.
bool url_allowed(const Scope& scope, const std::string& url) {
  if (has_nul(url)) return false;
  const std::string u = normalise_url(url);
  return permitted(scope, "url",
                   [&](const std::string& pattern) { return label_matches(pattern, u); });
}

bool path_allowed(const Scope& scope, const std::string& path) {
  if (has_nul(path)) return false;
  return permitted(scope, "path",
                   [&](const std::string& pattern) { return path_matches(pattern, path); });
}

std::string url_refused(const std::string& url) { return "Not allowed to open url " + url; }
std::string path_refused(const std::string& path) { return "Not allowed to open path " + path; }

void settle(const Responder& reply, const Result<void>& r) {
  if (r) {
    reply.resolve(nullptr);
  } else {
    reply.reject(r.error());
  }
}

}  // namespace

std::vector<std::string> OpenerComponent::init_scripts() const {
  // The click is cancelled only after the scheme check, so links with other schemes keep the web
  // view's own behaviour. `closest` finds the link when the click lands on an element inside it,
  // and a click that another handler has already cancelled is left alone.
  return {R"JS((() => {
  const schemes = ["http:", "https:", "mailto:", "tel:"];
  document.addEventListener("click", (event) => {
    if (event.defaultPrevented || event.button !== 0) return;
    const link = event.target instanceof Element ? event.target.closest("a[href]") : null;
    if (!link || link.target !== "_blank") return;
    let url;
    try {
      url = new URL(link.href, document.baseURI);
    } catch {
      return;
    }
    if (!schemes.includes(url.protocol)) return;
    event.preventDefault();
    window.webkit.messageHandlers.lmx
      .postMessage({ cmd: "plugin:opener|open_url", args: { url: url.href } })
      .catch(() => undefined);
  });
})();)JS"};
}

bool OpenerComponent::handle(std::string_view op, Invoke& call) {
  const auto reply = call.reply;
  Opener& opener = call.app->platform().opener();
  if (op == "open_url") {
    auto url = arg_text(call, "url");
    if (!url) return reply.reject(url.error()), true;
    if (!url_allowed(scope_of(call), *url)) return reply.reject(url_refused(*url)), true;
    settle(reply, opener.open_url(*url));
    return true;
  }
  if (op == "open_path") {
    auto path = arg_text(call, "path");
    if (!path) return reply.reject(path.error()), true;
    if (!path_allowed(scope_of(call), *path)) return reply.reject(path_refused(*path)), true;
    settle(reply, opener.open_path(*path));
    return true;
  }
  if (op == "reveal_item_in_dir") {
    auto paths = arg_text_list(call, "paths");
    if (!paths) return reply.reject(paths.error()), true;
    if (paths->empty()) return reply.reject("No item to reveal"), true;
    const Scope scope = scope_of(call);
    // Every path must pass before anything is revealed; the first one that fails rejects the whole
    // call.
    for (const auto& p : *paths) {
      // The scope comes before the file system, so a path outside it gets the same refusal whether
      // or not it exists.
      if (!path_allowed(scope, p)) return reply.reject(path_refused(p)), true;
      struct stat st {};
      // lstat looks at the link itself, so a symbolic link whose target is gone can still be
      // revealed.
      if (::lstat(p.c_str(), &st) != 0) {
        return reply.reject("Failed to reveal " + text_excerpt(p) + ": " +
                            std::system_category().message(errno)),
               true;
      }
    }
    opener.reveal(*paths, [reply](const Result<void>& r) { settle(reply, r); });
    return true;
  }
  return false;
}

}  // namespace shell
