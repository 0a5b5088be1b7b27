#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "shell/app.hpp"
#include "shell/files.hpp"
#include "shell/json.hpp"
#include "shell/result.hpp"

namespace shell {

// One JSON object kept in one file. Saves are atomic: a temporary file in
// the same folder, flushed to disk, then renamed over the old one. A file
// that cannot be read is moved aside (never overwritten) and logged.
//
// A value may be kept as the JSON text it was handed over as: a large value
// set from the page is then never built as a tree, only checked, and its
// text goes into the file as it is.
class JsonStore {
 public:
  explicit JsonStore(std::filesystem::path path);

  [[nodiscard]] const std::filesystem::path& path() const { return path_; }
  // Set when the file was unreadable at load: says where it was moved.
  [[nodiscard]] const std::optional<std::string>& recovered() const { return recovered_; }

  [[nodiscard]] std::optional<Json> get(const std::string& key) const;
  void set(const std::string& key, Json value);
  // Sets `key` to the value written as the JSON text `text`; fails, leaving
  // the store as it was, for text that is not one JSON value or that nests
  // too deeply for the file to be read back.
  Result<void> set_text(const std::string& key, std::string text);
  bool erase(const std::string& key);
  [[nodiscard]] bool has(const std::string& key) const { return entries_.contains(key); }
  void clear() { entries_.clear(); }
  [[nodiscard]] size_t size() const { return entries_.size(); }
  [[nodiscard]] std::vector<std::string> keys() const;  // in the file's order

  Result<void> load();  // reads the file again (missing file = empty)
  Result<void> save() const;

 private:
  // A value, or the checked JSON text of one.
  using Entry = std::variant<Json, std::string>;

  std::filesystem::path path_;
  std::map<std::string, Entry, std::less<>> entries_;
  std::optional<std::string> recovered_;
  bool blocked_ = false;  // the unreadable file could not be moved aside
};

// The key-value store component: one shared store object per file, named
// relative to the roaming data folder, used by the page and the host alike.
class StoreComponent final : public Component {
 public:
  [[nodiscard]] std::string_view name() const override { return "store"; }
  Result<void> init(App& app) override;
  bool handle(std::string_view op, Invoke& call) override;

  // The store of `relative` (loaded on first use).
  Result<std::shared_ptr<JsonStore>> open(const std::string& relative);

 private:
  Result<std::shared_ptr<JsonStore>> resource(const Invoke& call);

  std::filesystem::path base_;
  std::map<std::filesystem::path, std::shared_ptr<JsonStore>> stores_;
  std::map<int64_t, std::shared_ptr<JsonStore>> resources_;
  int64_t next_rid_ = 1;
};

}  // namespace shell
