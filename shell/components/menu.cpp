/*
 * Turns a page's JSON description of a menu into a tree of entries and shows that tree as a popup.
 * The work is split over two calls: "new" checks the whole description, keeps the tree in menus_
 * and replies with its id, and "popup" takes the tree out again by that id and hands it to the
 * platform. A description with an error stores nothing and uses up no id. The reply to "popup"
 * comes from the platform's callback, not from handle itself.
 */
#include "shell/components/menu.hpp"

#include "shell/args.hpp"
#include "shell/text.hpp"

namespace shell {
namespace {

constexpr int kMaxDepth = 8;
constexpr size_t kMaxEntries = 2000;

// Submenus recurse with the same `count`, so the entry limit covers the whole tree and not each
// list. The top list has depth 0, so submenu lists down to depth 8 pass and one at depth 9 is
// refused.
Result<void> parse_into(const Json& items, std::vector<MenuEntry>& out, int depth, size_t& count) {
  if (!items.is_array()) return err("menu items must be a list");
  if (depth > kMaxDepth) return err("menus are nested too deeply");
  for (const auto& it : items) {
    if (++count > kMaxEntries) return err("too many menu items");
    if (!it.is_object()) return err("a menu item must be an object");
    MenuEntry e;
    std::string kind = "item";
    if (auto k = it.find("kind"); k != it.end()) {
      if (!k->is_string()) return err("a menu item's kind must be a text");
      kind = k->get<std::string>();
    }
    // Handled before the text check, because a separator needs no text. It still counts towards
    // the limit.
    if (kind == "separator") {
      e.kind = MenuEntry::Kind::Separator;
      out.push_back(std::move(e));
      continue;
    }
    if (kind != "item" && kind != "submenu")
      return err("unknown menu item kind: " + text_excerpt(kind));
    auto text = it.find("text");
    if (text == it.end() || !text->is_string()) return err("a menu item needs a text");
    e.text = text->get<std::string>();
    auto id = it.find("id");
    // An id that is not a string is ignored rather than refused, and so is an `enabled` that is
    // not a boolean; the entry then keeps its default.
    if (id != it.end() && id->is_string()) e.id = id->get<std::string>();
    auto enabled = it.find("enabled");
    if (enabled != it.end() && enabled->is_boolean()) e.enabled = enabled->get<bool>();
    if (kind == "submenu") {
      e.kind = MenuEntry::Kind::Submenu;
      auto sub = it.find("items");
      // A submenu without "items" becomes an empty one, while "items" of another type fails in the
      // nested call.
      auto r = parse_into(sub != it.end() ? *sub : Json::array(), e.items, depth + 1, count);
      if (!r) return r;
    }
    out.push_back(std::move(e));
  }
  return {};
}

}  // namespace

Result<std::vector<MenuEntry>> parse_menu_entries(const Json& items) {
  std::vector<MenuEntry> out;
  size_t count = 0;
  auto r = parse_into(items, out, 0, count);
  if (!r) return err(r.error());
  return out;
}

bool MenuComponent::handle(std::string_view op, Invoke& call) {
  const auto reply = call.reply;
  if (op == "new") {
    auto entries = parse_menu_entries(opt_json(call, "items", Json::array()));
    if (!entries) return reply.reject(entries.error()), true;
    const int64_t id = next_id_++;
    menus_[id] = std::move(*entries);
    reply.resolve(id);
    return true;
  }
  if (op == "popup") {
    auto rid = call.args.find("rid");
    if (rid == call.args.end() || !rid->is_number_integer()) {
      return reply.reject(invalid_args_text("rid", call.cmd, missing_key_text(call.cmd, "rid"))),
             true;
    }
    auto it = menus_.find(rid->get<int64_t>());
    if (it == menus_.end()) return reply.reject("menu " + rid->dump() + " does not exist"), true;
    // A menu is shown once; the page builds a new one for every opening.
    const std::vector<MenuEntry> entries = std::move(it->second);
    menus_.erase(it);
    call.app->platform().popup_menu(
        call.window, entries, [reply](std::optional<std::string> chosen) {
          // When nothing was chosen the page gets {"chosen": null}.
          reply.resolve(Json{{"chosen", chosen ? Json(*chosen) : Json(nullptr)}});
        });
    return true;
  }
  return false;
}

}  // namespace shell
