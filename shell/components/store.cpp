#include "shell/components/store.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "shell/args.hpp"
#include "shell/files.hpp"
#include "shell/json_text.hpp"
#include "shell/log.hpp"

namespace shell {
namespace fs = std::filesystem;

namespace {

// The largest store file read; larger ones are set aside as unreadable.
constexpr size_t kMaxStoreBytes = size_t{64} * 1024 * 1024;
// File names leave room for ".corrupt-<seconds>-<n>" within the system's
// 255 bytes; whole paths stay far below its 4096.
constexpr size_t kMaxStoreNamePart = 200;
constexpr size_t kMaxStorePath = 1024;

// Store names come from the page: a relative path below the data folder
// whose parts the file system can hold, with room for the suffixes of the
// temporary and the set-aside files.
Result<void> check_store_name(const std::string& relative) {
  const auto invalid = [&](const std::string& why) {
    return err("invalid store path: " + text_excerpt(relative) + " (" + why + ")");
  };
  if (relative.empty()) return invalid("empty");
  if (relative.find('\0') != std::string::npos) return invalid("contains a NUL character");
  if (relative.size() > kMaxStorePath) return invalid("too long");
  const fs::path rel(relative);
  if (rel.is_absolute()) return invalid("not relative");
  if (!rel.has_filename() || rel.filename() == "." || rel.filename() == "..") {
    return invalid("not a file name");
  }
  for (const auto& part : rel) {
    if (part == "..") return invalid("leaves the data folder");
    if (part.string().size() > kMaxStoreNamePart) return invalid("name too long");
  }
  return {};
}

}  // namespace

JsonStore::JsonStore(fs::path path) : path_(std::move(path)) {}

std::optional<Json> JsonStore::get(const std::string& key) const {
  auto it = entries_.find(key);
  if (it == entries_.end()) return std::nullopt;
  if (const auto* text = std::get_if<std::string>(&it->second)) {
    // Checked when it was set; it reads back.
    return parse_json_bounded(*text, kMaxJsonDepth);
  }
  return std::get<Json>(it->second);
}

void JsonStore::set(const std::string& key, Json value) {
  entries_.insert_or_assign(key, Entry(std::move(value)));
}

Result<void> JsonStore::set_text(const std::string& key, std::string text) {
  // The value sits one level below the file's own object, which is read
  // back with the shell's depth bound.
  bool too_deep = false;
  if (!json_text_valid(text, kMaxJsonDepth - 1, &too_deep)) {
    return err(too_deep ? "nested deeper than " + std::to_string(kMaxJsonDepth - 1) + " levels"
                        : std::string("not a JSON value"));
  }
  entries_.insert_or_assign(key, Entry(std::move(text)));
  return {};
}

bool JsonStore::erase(const std::string& key) { return entries_.erase(key) > 0; }

std::vector<std::string> JsonStore::keys() const {
  std::vector<std::string> out;
  out.reserve(entries_.size());
  for (const auto& [k, v] : entries_) out.push_back(k);
  return out;
}

Result<void> JsonStore::load() {
  remove_stale_temporaries(path_);
  auto bytes = read_regular_file(path_, kMaxStoreBytes);
  std::string reason;
  entries_.clear();
  if (bytes && !*bytes) return {};
  if (bytes) {
    bool too_deep = false;
    Json parsed = parse_json_bounded(**bytes, kMaxJsonDepth, &too_deep);
    if (parsed.is_object()) {
      for (auto& [k, v] : parsed.get_ref<Json::object_t&>()) {
        entries_.emplace(k, Entry(std::move(v)));
      }
      return {};
    }
    reason = too_deep                ? "nested too deeply"
             : parsed.is_discarded() ? "not valid JSON"
                                     : "not a JSON object";
  } else {
    reason = bytes.error();
  }
  // Unreadable: keep what is there, start empty.
  std::error_code ec;
  const bool is_folder = fs::is_directory(path_, ec);
  fs::path aside;
  if (is_folder) {
    ec = std::make_error_code(std::errc::is_a_directory);
  } else {
    const auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    const std::string base = path_.string() + ".corrupt-" + std::to_string(stamp);
    aside = base;
    for (int i = 1; i < 1000 && fs::symlink_status(aside, ec).type() != fs::file_type::not_found;
         ++i) {
      aside = base + "-" + std::to_string(i);
    }
    fs::rename(path_, aside, ec);
  }
  if (ec) {
    blocked_ = true;
    recovered_ = "The file " + path_.string() + " could not be read (" + reason +
                 ") and could not be moved aside (" + ec.message() + "); it is left untouched.";
  } else {
    recovered_ = "The file " + path_.string() + " could not be read (" + reason +
                 "); it was moved to " + aside.string() + ".";
  }
  log_err("Store: " + *recovered_);
  return {};
}

Result<void> JsonStore::save() const {
  if (blocked_) return err("The store file " + path_.string() + " is unreadable and was kept");
  // The file's object written member by member: values kept as text go in
  // as they are, without being built or written again.
  size_t raw = 0;
  for (const auto& [key, entry] : entries_) {
    if (const auto* t = std::get_if<std::string>(&entry)) raw += t->size();
  }
  std::string text;
  text.reserve(raw + 64 * entries_.size() + 2);
  text += '{';
  for (const auto& [key, entry] : entries_) {
    if (text.size() > 1) text += ',';
    text += json_text(Json(key));
    text += ':';
    if (const auto* t = std::get_if<std::string>(&entry)) {
      text += *t;
    } else {
      text += json_text(std::get<Json>(entry));
    }
  }
  text += '}';
  return write_file_atomic(path_, text);
}

Result<void> StoreComponent::init(App& app) {
  base_ = app.paths().roaming_data;
  return {};
}

Result<std::shared_ptr<JsonStore>> StoreComponent::open(const std::string& relative) {
  if (auto r = check_store_name(relative); !r) return err(r.error());
  const fs::path full = (base_ / fs::path(relative)).lexically_normal();
  auto it = stores_.find(full);
  if (it != stores_.end()) return it->second;
  auto store = std::make_shared<JsonStore>(full);
  if (auto r = store->load(); !r) return err(r.error());
  stores_.emplace(full, store);
  return store;
}

Result<std::shared_ptr<JsonStore>> StoreComponent::resource(const Invoke& call) {
  auto it = call.args.find("rid");
  if (it == call.args.end() || !it->is_number_integer()) {
    return err(invalid_args_text("rid", call.cmd, missing_key_text(call.cmd, "rid")));
  }
  auto r = resources_.find(it->get<int64_t>());
  if (r == resources_.end()) return err("resource id " + it->dump() + " is invalid");
  return r->second;
}

bool StoreComponent::handle(std::string_view op, Invoke& call) {
  const auto& reply = call.reply;
  if (op == "load" || op == "get_store") {
    auto path = arg_text(call, "path");
    if (!path) return reply.reject(path.error()), true;
    auto store = open(*path);
    if (!store) return reply.reject(store.error()), true;
    const int64_t rid = next_rid_++;
    resources_[rid] = *store;
    Json recovered = (*store)->recovered() ? Json(*(*store)->recovered()) : Json(nullptr);
    reply.resolve(Json{{"rid", rid}, {"recovered", recovered}});
    return true;
  }
  static const char* const kOps[] = {"get",  "set",    "has",     "delete", "clear",  "reset",
                                     "keys", "values", "entries", "length", "reload", "save"};
  if (std::find(std::begin(kOps), std::end(kOps), op) == std::end(kOps)) return false;

  auto res = resource(call);
  if (!res) return reply.reject(res.error()), true;
  JsonStore& s = **res;
  if (op == "get") {
    auto key = arg_text(call, "key");
    if (!key) return reply.reject(key.error()), true;
    auto v = s.get(*key);
    reply.resolve(Json::array({v ? *v : Json(nullptr), v.has_value()}));
  } else if (op == "set") {
    auto key = arg_text(call, "key");
    if (!key) return reply.reject(key.error()), true;
    // The page hands a value over as its JSON text ("json"), which the
    // store keeps as it is; the host's own callers give it as "value".
    auto text = call.args.find("json");
    if (text != call.args.end() && !text->is_null()) {
      if (!text->is_string()) {
        return reply.reject(
                   invalid_args_text("json", call.cmd, invalid_type_text(*text, "a string"))),
               true;
      }
      if (auto r = s.set_text(*key, std::move(text->get_ref<std::string&>())); !r) {
        return reply.reject(invalid_args_text("json", call.cmd, r.error())), true;
      }
      reply.resolve(nullptr);
      return true;
    }
    auto value = call.args.find("value");
    if (value == call.args.end()) return reply.reject(arg_json(call, "value").error()), true;
    // Moved, not copied: the call's arguments end with the call.
    s.set(*key, std::move(*value));
    reply.resolve(nullptr);
  } else if (op == "has") {
    auto key = arg_text(call, "key");
    if (!key) return reply.reject(key.error()), true;
    reply.resolve(s.has(*key));
  } else if (op == "delete") {
    auto key = arg_text(call, "key");
    if (!key) return reply.reject(key.error()), true;
    reply.resolve(s.erase(*key));
  } else if (op == "clear" || op == "reset") {
    s.clear();
    reply.resolve(nullptr);
  } else if (op == "keys" || op == "values" || op == "entries") {
    Json out = Json::array();
    for (auto& k : s.keys()) {
      if (op == "keys") {
        out.push_back(std::move(k));
      } else if (op == "values") {
        out.push_back(s.get(k).value_or(nullptr));
      } else {
        Json v = s.get(k).value_or(nullptr);
        out.push_back(Json::array({std::move(k), std::move(v)}));
      }
    }
    reply.resolve(std::move(out));
  } else if (op == "length") {
    reply.resolve(s.size());
  } else if (op == "reload") {
    if (auto r = s.load(); !r) return reply.reject(r.error()), true;
    reply.resolve(nullptr);
  } else {  // save
    if (auto r = s.save(); !r) return reply.reject(r.error()), true;
    reply.resolve(nullptr);
  }
  return true;
}

}  // namespace shell
