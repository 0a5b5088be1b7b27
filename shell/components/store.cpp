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
    return err("invalid store path: " + lossy_utf8(relative) + " (" + why + ")");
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
  auto it = data_.find(key);
  if (it == data_.end()) return std::nullopt;
  return *it;
}

void JsonStore::set(const std::string& key, Json value) { data_[key] = std::move(value); }

bool JsonStore::erase(const std::string& key) { return data_.erase(key) > 0; }

Result<void> JsonStore::load() {
  remove_stale_temporaries(path_);
  auto bytes = read_regular_file(path_, kMaxStoreBytes);
  std::string reason;
  if (bytes && !*bytes) {
    data_ = Json::object();
    return {};
  }
  if (bytes) {
    bool too_deep = false;
    Json parsed = parse_json_bounded(**bytes, kMaxJsonDepth, &too_deep);
    if (parsed.is_object()) {
      data_ = std::move(parsed);
      return {};
    }
    reason = too_deep                ? "nested too deeply"
             : parsed.is_discarded() ? "not valid JSON"
                                     : "not a JSON object";
  } else {
    reason = bytes.error();
  }
  // Unreadable: keep what is there, start empty.
  data_ = Json::object();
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
  return write_file_atomic(path_, json_text(data_, 2));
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
    auto value = arg_json(call, "value");
    if (!value) return reply.reject(value.error()), true;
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
    for (const auto& [k, v] : s.data().items()) {
      if (op == "keys") {
        out.push_back(k);
      } else if (op == "values") {
        out.push_back(v);
      } else {
        out.push_back(Json::array({k, v}));
      }
    }
    reply.resolve(std::move(out));
  } else if (op == "length") {
    reply.resolve(s.data().size());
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
