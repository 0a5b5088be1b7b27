#include "shell/components/store.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <optional>
#include <string_view>

#include "shell/args.hpp"
#include "shell/background_writer.hpp"
#include "shell/files.hpp"
#include "shell/json_text.hpp"
#include "shell/log.hpp"

namespace shell {
namespace fs = std::filesystem;

namespace {

// The largest store file read, and written: larger ones are set aside as
// unreadable, so no value is kept that would make the file larger.
constexpr size_t kMaxStoreBytes = kMaxJsonFileBytes;

// Rounded up to a tenth, so a size just past the limit never reads as it.
std::string mib_text(size_t bytes) {
  constexpr uint64_t kMiB = uint64_t{1} << 20;
  const uint64_t tenths = (static_cast<uint64_t>(bytes) * 10 + kMiB - 1) / kMiB;
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

std::string too_large_text(size_t bytes) {
  return "the file would grow to " + mib_text(bytes) + " MiB, more than the " +
         std::to_string(kMaxStoreBytes >> 20) +
         " MiB a store file can hold; the value was not kept";
}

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

// The longest tag a text may be set with.
constexpr size_t kMaxTagBytes = 128;

// The byte offset in the UTF-8 text `text` that lies `units` UTF-16 code
// units after the byte offset `from` (a character of four bytes counts two
// units, as in the page's strings); none when the text ends first or the
// offset would fall inside a character.
std::optional<size_t> offset_after_units(std::string_view text, size_t from, size_t units) {
  size_t i = from;
  while (units > 0) {
    // Eight characters of ASCII at a time: the usual text.
    if (units >= 8 && text.size() - i >= 8) {
      uint64_t block = 0;
      std::memcpy(&block, text.data() + i, sizeof block);
      if ((block & 0x8080808080808080ULL) == 0) {
        i += 8;
        units -= 8;
        continue;
      }
    }
    if (i >= text.size()) return std::nullopt;
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead >= 0x80 && lead < 0xC0) return std::nullopt;  // not where a character starts
    const size_t bytes = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    const size_t width = bytes == 4 ? 2 : 1;
    if (width > units || bytes > text.size() - i) return std::nullopt;
    i += bytes;
    units -= width;
  }
  return i;
}

}  // namespace

JsonStore::JsonStore(fs::path root, fs::path relative)
    : root_(root.empty() ? fs::path(".") : std::move(root)),
      relative_(std::move(relative)),
      path_((root_ / relative_).lexically_normal()) {}

JsonStore::JsonStore(const fs::path& path) : JsonStore(path.parent_path(), path.filename()) {}

Result<UniqueFd> JsonStore::folder(bool create) const {
  auto root = open_folder(root_, create);
  if (!root || !root->valid()) return root;
  return open_folder_beneath(root->get(), relative_.parent_path(), create);
}

std::optional<Json> JsonStore::get(const std::string& key) const {
  auto it = entries_.find(key);
  if (it == entries_.end()) return std::nullopt;
  if (const auto* text = std::get_if<std::string>(&it->second.value)) {
    // Checked when it was set; it reads back.
    return parse_json_bounded(*text, kMaxJsonDepth);
  }
  return std::get<Json>(it->second.value);
}

std::optional<std::string> JsonStore::text(const std::string& key) const {
  auto it = entries_.find(key);
  if (it == entries_.end()) return std::nullopt;
  if (const auto* text = std::get_if<std::string>(&it->second.value)) return *text;
  return json_text(std::get<Json>(it->second.value));
}

size_t JsonStore::member_bytes(const std::string& key, const Entry& entry) const {
  if (!entry.text_bytes) {
    const auto* text = std::get_if<std::string>(&entry.value);
    entry.text_bytes =
        text != nullptr ? text->size() : json_text(std::get<Json>(entry.value)).size();
  }
  return json_text(Json(key)).size() + 1 + *entry.text_bytes;
}

Result<void> JsonStore::check_room(const std::string& key, size_t text_bytes) const {
  // The file's text: the braces, the members and the commas between them.
  size_t bytes = 2 + json_text(Json(key)).size() + 1 + text_bytes;
  for (const auto& [k, entry] : entries_) {
    if (k != key) bytes += 1 + member_bytes(k, entry);
  }
  if (bytes > kMaxStoreBytes) return err(too_large_text(bytes));
  return {};
}

Result<void> JsonStore::set(const std::string& key, Json value) {
  Entry entry{std::move(value), std::nullopt, {}};
  entry.text_bytes = json_text(std::get<Json>(entry.value)).size();
  if (auto room = check_room(key, *entry.text_bytes); !room) return note_set(key, room);
  entries_.insert_or_assign(key, std::move(entry));
  ++changes_;
  return note_set(key, {});
}

Result<void> JsonStore::set_text(const std::string& key, std::string text, std::string tag) {
  if (auto room = check_room(key, text.size()); !room) return note_set(key, room);
  // Lone surrogates are kept as U+FFFD, as the page is told to send them;
  // the text keeps its length, so later changes to it still fall where the
  // page counts.
  replace_lone_surrogate_escapes(text);
  // The value sits one level below the file's own object, which is read
  // back with the shell's depth bound.
  bool too_deep = false;
  if (!json_text_valid(text, kMaxJsonDepth - 1, &too_deep)) {
    return note_set(
        key, err(too_deep ? "nested deeper than " + std::to_string(kMaxJsonDepth - 1) + " levels"
                          : std::string("not a JSON value")));
  }
  const size_t bytes = text.size();
  entries_.insert_or_assign(key, Entry{std::move(text), bytes, std::move(tag)});
  ++changes_;
  return note_set(key, {});
}

Result<void> JsonStore::note_set(const std::string& key, Result<void> result) {
  if (result) {
    refused_.erase(key);
  } else {
    refused_.insert_or_assign(key, result.error());
  }
  return result;
}

std::optional<std::string> JsonStore::unsaved_error() const {
  if (pending() && write_error_) return write_error_;
  if (!refused_.empty()) {
    const auto& [key, reason] = *refused_.begin();
    return "a new value of " + json_text(Json(key)) + " was refused: " + reason;
  }
  return std::nullopt;
}

Result<void> JsonStore::change_text(const std::string& key, const std::string& base, size_t at,
                                    size_t remove, std::string_view insert, std::string tag) {
  auto it = entries_.find(key);
  const std::string* old = it != entries_.end() && !base.empty() && it->second.tag == base
                               ? std::get_if<std::string>(&it->second.value)
                               : nullptr;
  if (old == nullptr) return err("the stored value is not the one the change was made to");
  const auto start = offset_after_units(*old, 0, at);
  const auto end = start ? offset_after_units(*old, *start, remove) : std::nullopt;
  if (!end) return err("the change does not fall on whole characters of the stored value");
  // Sized before the text is built: the change may be far larger than the
  // room left.
  const size_t bytes = old->size() - (*end - *start) + insert.size();
  if (auto room = check_room(key, bytes); !room) return room;
  std::string text;
  text.reserve(bytes);
  text.append(*old, 0, *start).append(insert).append(*old, *end);
  return set_text(key, std::move(text), std::move(tag));
}

bool JsonStore::erase(const std::string& key) {
  refused_.erase(key);
  if (entries_.erase(key) == 0) return false;
  ++changes_;
  return true;
}

void JsonStore::written(uint64_t changes, const Result<void>& result) {
  if (result) {
    stored_ = std::max(stored_, changes);
    write_error_.reset();
  } else if (changes > stored_) {
    write_error_ = result.error();
  }
}

std::vector<std::string> JsonStore::keys() const {
  std::vector<std::string> out;
  out.reserve(entries_.size());
  for (const auto& [k, v] : entries_) out.push_back(k);
  return out;
}

Result<void> JsonStore::load() {
  entries_.clear();
  refused_.clear();
  // What is held now is what the file holds (or will, once moved aside).
  stored_ = ++changes_;
  write_error_.reset();
  auto dir = folder(false);
  if (!dir) {
    return err("The store file " + lossy_utf8(path_.string()) +
               " cannot be opened: " + dir.error());
  }
  if (!dir->valid()) return {};  // its folder is not there yet
  const int fd = dir->get();
  const std::string file = name();
  remove_stale_temporaries_at(fd, file);
  auto bytes = read_regular_file_at(fd, file, kMaxStoreBytes);
  std::string reason;
  if (bytes && !*bytes) return {};
  if (bytes) {
    // The page's values may escape lone surrogates (files of older
    // versions do): read as U+FFFD.
    replace_lone_surrogate_escapes(**bytes);
    bool too_deep = false;
    Json parsed = parse_json_bounded(**bytes, kMaxJsonDepth, &too_deep);
    if (parsed.is_object()) {
      for (auto& [k, v] : parsed.get_ref<Json::object_t&>()) {
        entries_.emplace(k, Entry{std::move(v), std::nullopt, {}});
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
  struct stat st {};
  const bool is_folder =
      ::fstatat(fd, file.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
  std::string aside;
  int failed = 0;
  if (is_folder) {
    failed = EISDIR;
  } else {
    const auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    const std::string base = file + ".corrupt-" + std::to_string(stamp);
    aside = base;
    for (int i = 1; i < 1000 && ::fstatat(fd, aside.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0; ++i) {
      aside = base + "-" + std::to_string(i);
    }
    if (::renameat(fd, file.c_str(), fd, aside.c_str()) != 0) failed = errno;
  }
  if (failed != 0) {
    blocked_ = true;
    recovered_ = "The file " + path_.string() + " could not be read (" + reason +
                 ") and could not be moved aside (" + std::strerror(failed) +
                 "); it is left untouched.";
  } else {
    recovered_ = "The file " + path_.string() + " could not be read (" + reason +
                 "); it was moved to " + (path_.parent_path() / aside).string() + ".";
  }
  log_err("Store: " + *recovered_);
  return {};
}

Result<std::string> JsonStore::file_text() const {
  if (blocked_) return err("The store file " + path_.string() + " is unreadable and was kept");
  // The file's object written member by member: values kept as text go in
  // as they are, without being built or written again.
  size_t raw = 0;
  for (const auto& [key, entry] : entries_) {
    if (const auto* t = std::get_if<std::string>(&entry.value)) raw += t->size();
  }
  std::string text;
  text.reserve(raw + 64 * entries_.size() + 2);
  text += '{';
  for (const auto& [key, entry] : entries_) {
    if (text.size() > 1) text += ',';
    text += json_text(Json(key));
    text += ':';
    if (const auto* t = std::get_if<std::string>(&entry.value)) {
      text += *t;
    } else {
      text += json_text(std::get<Json>(entry.value));
    }
  }
  text += '}';
  // Values read from the file may take more room written compactly (a
  // number written in a longer form): never write what would not be read.
  if (text.size() > kMaxStoreBytes) return err(too_large_text(text.size()));
  return text;
}

Result<void> JsonStore::write_file(const fs::path& root, const fs::path& relative,
                                   const std::string& text) {
  const fs::path base = root.empty() ? fs::path(".") : root;
  const auto path = (base / relative).lexically_normal();
  auto top = open_folder(base, true);
  auto dir = top && top->valid() ? open_folder_beneath(top->get(), relative.parent_path(), true)
                                 : std::move(top);
  if (!dir) {
    return err("The store file " + lossy_utf8(path.string()) +
               " cannot be written: " + dir.error());
  }
  if (auto failed = write_file_atomic_at(dir->get(), relative.filename().string(), text,
                                         AtomicWriteOptions{})) {
    return err(std::move(failed->reason));
  }
  return {};
}

Result<void> JsonStore::save() {
  const uint64_t changes = changes_;
  Result<void> result;
  if (auto text = file_text()) {
    result = write_file(root_, relative_, *text);
  } else {
    result = err(text.error());
  }
  written(changes, result);
  return result;
}

namespace {

// A change to a text set with a tag, as the page sends it: "change" is
// {"base": tag, "at": offset, "remove": count} and "text" what goes in
// (beside the change, so that a long one travels as the bridge carries
// long texts).
Result<void> set_changed_text(JsonStore& store, const std::string& key, const Json& change,
                              const Json* text, std::string tag) {
  if (!change.is_object()) return err(invalid_type_text(change, "a map"));
  const auto member = [&change](const char* name) -> const Json* {
    auto it = change.find(name);
    return it != change.end() ? &*it : nullptr;
  };
  const auto count = [](const Json* v) -> std::optional<size_t> {
    if (v == nullptr || !v->is_number_integer()) return std::nullopt;
    if (v->is_number_unsigned()) return v->get<uint64_t>();
    const auto n = v->get<int64_t>();
    return n >= 0 ? std::optional<size_t>(static_cast<size_t>(n)) : std::nullopt;
  };
  const Json* base = member("base");
  const auto at = count(member("at"));
  const auto remove = count(member("remove"));
  if (base == nullptr || !base->is_string() || !at || !remove) {
    return err("expected base as a string, at and remove as counts");
  }
  if (text == nullptr || !text->is_string()) return err("expected the text that goes in as text");
  return store.change_text(key, base->get_ref<const std::string&>(), *at, *remove,
                           text->get_ref<const std::string&>(), std::move(tag));
}

}  // namespace

// The files being written, shared with what the writer's thread posts
// back: a write that ends after the component is gone finds nothing.
struct StoreComponent::Writes {
  explicit Writes(fs::path base)
      : writer(
            [base = std::move(base)](const fs::path& relative, const std::string& text) {
              return JsonStore::write_file(base, relative, text);
            },
            [](const fs::path& relative, const std::string& error) {
              log_err("Store: " + lossy_utf8(relative.string()) + " was not written: " + error);
            }) {}

  // Main thread only, as everything below.
  size_t under_way = 0;
  // The changes of each file submitted for writing (and not failed since).
  std::map<fs::path, uint64_t> submitted;
  std::vector<std::function<void()>> when_idle;
  BackgroundWriter writer;  // last: ended, and flushed, first
};

StoreComponent::StoreComponent() = default;
StoreComponent::~StoreComponent() = default;

Result<void> StoreComponent::init(App& app) {
  app_ = &app;
  base_ = app.paths().roaming_data;
  writes_ = std::make_shared<Writes>(base_);
  return {};
}

void StoreComponent::write(const std::shared_ptr<JsonStore>& store, Written done) {
  const uint64_t changes = store->changes();
  auto text = store->file_text();
  if (!text) {
    const Result<void> failed = err(text.error());
    store->written(changes, failed);
    if (done) done(failed);
    return;
  }
  ++writes_->under_way;
  auto& submitted = writes_->submitted[store->relative()];
  submitted = std::max(submitted, changes);
  // Answered on the main loop, where the store lives.
  Platform* platform = &app_->platform();
  std::weak_ptr<Writes> weak = writes_;
  writes_->writer.submit(
      store->relative(), std::move(*text),
      [platform, weak, store, changes, done = std::move(done)](const Result<void>& written) {
        platform->post([weak, store, changes, done, written] {
          auto writes = weak.lock();
          if (!writes) return;
          store->written(changes, written);
          if (!written) writes->submitted.erase(store->relative());
          if (done) done(written);
          if (--writes->under_way > 0) return;
          auto idle = std::move(writes->when_idle);
          writes->when_idle.clear();
          for (auto& fn : idle) fn();
        });
      });
}

bool StoreComponent::writing() const { return writes_ && writes_->under_way > 0; }

bool StoreComponent::unsaved() const {
  return std::any_of(stores_.begin(), stores_.end(),
                     [](const auto& entry) { return entry.second->unsaved(); });
}

void StoreComponent::when_idle(std::function<void()> fn) {
  if (writing()) {
    writes_->when_idle.push_back(std::move(fn));
  } else {
    app_->platform().post(std::move(fn));
  }
}

void StoreComponent::finish_writes(std::function<void(std::optional<std::string>)> done) {
  for (const auto& [path, store] : stores_) {
    if (!store->pending()) continue;
    auto it = writes_->submitted.find(store->relative());
    // A write of these changes under way is waited for, not repeated.
    if (it != writes_->submitted.end() && it->second >= store->changes()) continue;
    write(store);
  }
  when_idle([this, done = std::move(done)] {
    for (const auto& [path, store] : stores_) {
      if (!store->unsaved()) continue;
      auto error = store->unsaved_error();
      // Changed while it was written: written again.
      if (!error) return finish_writes(done);
      return done(*error);
    }
    done(std::nullopt);
  });
}

namespace {

// Makes a new folder "<prefix><time>" in `place` (with "-2", "-3", ...
// while the name is taken); never one that was there.
Result<fs::path> make_new_folder(const fs::path& place, std::string_view prefix) {
  auto top = open_folder(place, true);
  if (!top) return err(top.error());
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32] = {};
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H%M%S", &local);
  const std::string base = std::string(prefix) + stamp;
  for (int i = 1; i < 100; ++i) {
    const std::string name = i == 1 ? base : base + "-" + std::to_string(i);
    if (::mkdirat(top->get(), name.c_str(), 0700) == 0) return place / name;
    if (errno != EEXIST) {
      return err("cannot make " + lossy_utf8((place / name).string()) + ": " +
                 std::strerror(errno));
    }
  }
  return err("cannot make a new folder in " + lossy_utf8(place.string()));
}

}  // namespace

Result<std::optional<fs::path>> StoreComponent::write_unsaved_copies(const fs::path& elsewhere) {
  std::vector<std::pair<fs::path, std::string>> files;
  std::string refused;
  for (const auto& [path, store] : stores_) {
    const std::string name = lossy_utf8(store->relative().string());
    if (store->pending()) {
      if (auto text = store->file_text()) {
        files.emplace_back(store->relative(), std::move(*text));
      } else {
        refused.append(name).append(": ").append(text.error()).append("\n");
      }
    }
    for (const auto& [key, reason] : store->refused()) {
      refused.append(name).append(", ").append(json_text(Json(key))).append(": ");
      refused.append(reason).append("\n");
    }
  }
  if (files.empty() && refused.empty()) return std::optional<fs::path>();
  if (!refused.empty()) files.emplace_back("refused.txt", std::move(refused));
  std::string failed;
  for (const fs::path& place : {base_, elsewhere}) {
    if (place.empty()) continue;
    auto folder = make_new_folder(place, kUnsavedPrefix);
    for (const auto& [relative, text] : files) {
      if (!folder) break;
      if (auto written = JsonStore::write_file(*folder, relative, text); !written) {
        folder = err(written.error());
      }
    }
    if (folder) {
      log_err("Store: changes not written to their files were written to " +
              lossy_utf8(folder->string()));
      return std::optional<fs::path>(*folder);
    }
    failed += (failed.empty() ? "" : "; ") + folder.error();
  }
  log_err("Store: changes not written to their files are lost: " + failed);
  return err(failed);
}

Result<std::shared_ptr<JsonStore>> StoreComponent::open(const std::string& relative) {
  if (auto r = check_store_name(relative); !r) return err(r.error());
  const fs::path name = fs::path(relative).lexically_normal();
  const fs::path full = base_ / name;
  auto it = stores_.find(full);
  if (it != stores_.end()) return it->second;
  auto store = std::make_shared<JsonStore>(base_, name);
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
    // A tag names the text set, so that the next set can hand over only
    // what changed in it ("change").
    auto tag = opt_text(call, "tag", {});
    if (!tag) return reply.reject(tag.error()), true;
    if (tag->size() > kMaxTagBytes) {
      return reply.reject(invalid_args_text(
                 "tag", call.cmd, "longer than " + std::to_string(kMaxTagBytes) + " bytes")),
             true;
    }
    auto change = call.args.find("change");
    if (change != call.args.end() && !change->is_null()) {
      auto inserted = call.args.find("text");
      auto r = set_changed_text(
          s, *key, *change, inserted != call.args.end() ? &*inserted : nullptr, std::move(*tag));
      if (!r) return reply.reject(invalid_args_text("change", call.cmd, r.error())), true;
      reply.resolve(nullptr);
      return true;
    }
    // The page hands a value over as its JSON text ("json"), which the
    // store keeps as it is; the host's own callers give it as "value".
    auto text = call.args.find("json");
    if (text != call.args.end() && !text->is_null()) {
      if (!text->is_string()) {
        return reply.reject(
                   invalid_args_text("json", call.cmd, invalid_type_text(*text, "a string"))),
               true;
      }
      auto& json = text->get_ref<std::string&>();
      if (auto room = s.note_set(*key, s.check_room(*key, json.size())); !room) {
        return reply.reject(room.error()), true;
      }
      if (auto r = s.set_text(*key, std::move(json), std::move(*tag)); !r) {
        return reply.reject(invalid_args_text("json", call.cmd, r.error())), true;
      }
      reply.resolve(nullptr);
      return true;
    }
    auto value = call.args.find("value");
    if (value == call.args.end()) return reply.reject(arg_json(call, "value").error()), true;
    // Moved, not copied: the call's arguments end with the call.
    if (auto r = s.set(*key, std::move(*value)); !r) return reply.reject(r.error()), true;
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
  } else {  // save: answered once the file is on disk
    write(*res, [reply](const Result<void>& written) {
      if (written) {
        reply.resolve(nullptr);
      } else {
        reply.reject(written.error());
      }
    });
  }
  return true;
}

}  // namespace shell
