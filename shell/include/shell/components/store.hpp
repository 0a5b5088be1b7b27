#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "shell/app.hpp"
#include "shell/files.hpp"
#include "shell/json.hpp"
#include "shell/result.hpp"

namespace shell {

// One JSON object kept in one file. Saves are atomic: a temporary file in
// the same folder, flushed to disk, then renamed over the old one. A file
// that cannot be read is moved aside (never overwritten) and logged.
class JsonStore {
 public:
  explicit JsonStore(std::filesystem::path path);

  [[nodiscard]] const std::filesystem::path& path() const { return path_; }
  // Set when the file was unreadable at load: says where it was moved.
  [[nodiscard]] const std::optional<std::string>& recovered() const { return recovered_; }

  [[nodiscard]] std::optional<Json> get(const std::string& key) const;
  void set(const std::string& key, Json value);
  bool erase(const std::string& key);
  [[nodiscard]] bool has(const std::string& key) const { return data_.contains(key); }
  void clear() { data_ = Json::object(); }
  [[nodiscard]] const Json& data() const { return data_; }

  Result<void> load();  // reads the file again (missing file = empty)
  Result<void> save() const;

 private:
  std::filesystem::path path_;
  Json data_ = Json::object();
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
