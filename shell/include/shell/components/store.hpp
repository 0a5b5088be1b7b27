#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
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
// The file is named relative to a folder it must stay beneath: it is read,
// written and set aside through descriptors, and no link beneath that
// folder is followed, so a link swapped in along the way cannot lead out.
//
// A value may be kept as the JSON text it was handed over as: a large value
// set from the page is then never built as a tree, only checked, and its
// text goes into the file as it is.
//
// Nothing is kept that the store could not read back: a value that would
// make the file larger than the shell reads is refused when it is set.
class JsonStore {
 public:
  // The file `relative` beneath the folder `root`.
  JsonStore(std::filesystem::path root, std::filesystem::path relative);
  // The file `path`, beneath its own folder.
  explicit JsonStore(const std::filesystem::path& path);

  [[nodiscard]] const std::filesystem::path& path() const { return path_; }
  // Set when the file was unreadable at load: says where it was moved.
  [[nodiscard]] const std::optional<std::string>& recovered() const { return recovered_; }

  [[nodiscard]] std::optional<Json> get(const std::string& key) const;
  // The JSON text of the value of `key`, without building the value.
  [[nodiscard]] std::optional<std::string> text(const std::string& key) const;
  // Sets `key` to `value`; fails, leaving the store as it was, when the
  // file would grow too large to be read back.
  Result<void> set(const std::string& key, Json value);
  // Sets `key` to the value written as the JSON text `text`; fails, leaving
  // the store as it was, for text that is not one JSON value or that nests
  // too deeply for the file to be read back, and as set() does. A non-empty
  // `tag` names this text, so that a later change can be made to it.
  Result<void> set_text(const std::string& key, std::string text, std::string tag = {});
  // Changes the text set under `key` with the tag `base`: `remove` UTF-16
  // code units from the UTF-16 offset `at` become `insert` (offsets as the
  // page counts them in its strings), and the result is named `tag`. Fails,
  // leaving the store as it was, when `key` holds no text with that tag (it
  // was set, removed or read again since), when the offsets do not fall on
  // whole characters of the text, and as set_text() does for the result.
  Result<void> change_text(const std::string& key, const std::string& base, size_t at,
                           size_t remove, std::string_view insert, std::string tag);
  // Fails, saying why, when a value whose JSON text has `text_bytes` bytes
  // set under `key` would make the file too large to be read back.
  [[nodiscard]] Result<void> check_room(const std::string& key, size_t text_bytes) const;
  bool erase(const std::string& key);
  [[nodiscard]] bool has(const std::string& key) const { return entries_.contains(key); }
  void clear() {
    entries_.clear();
    refused_.clear();
    ++changes_;
  }
  [[nodiscard]] size_t size() const { return entries_.size(); }
  [[nodiscard]] std::vector<std::string> keys() const;  // in the file's order

  // Reads the file again (missing file = empty); fails when the path to it
  // passes through a link or leaves its folder.
  Result<void> load();
  // Writes the file now, on the calling thread, and notes it written.
  Result<void> save();

  // The text of the file as the store holds it now; fails for a file that
  // must not be written (it would be too large to read back, or the
  // unreadable one could not be moved aside).
  [[nodiscard]] Result<std::string> file_text() const;
  // Writes `text` atomically as the file `relative` beneath `root`: a
  // temporary file, flushed to disk, renamed over the old one, and the
  // folder flushed. Touches no store: any thread may call it.
  static Result<void> write_file(const std::filesystem::path& root,
                                 const std::filesystem::path& relative, const std::string& text);
  [[nodiscard]] const std::filesystem::path& root() const { return root_; }
  [[nodiscard]] const std::filesystem::path& relative() const { return relative_; }

  // What the store holds against what is on disk: every change counts one
  // up; written() notes that the text taken at `changes` is on disk, or
  // why it is not.
  [[nodiscard]] uint64_t changes() const { return changes_; }
  void written(uint64_t changes, const Result<void>& result);
  // Whether the store holds changes that are not on disk.
  [[nodiscard]] bool pending() const { return stored_ != changes_; }
  // Why the last write failed, while no later one succeeded.
  [[nodiscard]] const std::optional<std::string>& write_error() const { return write_error_; }
  // A value refused by set() or set_text() is a change its caller still
  // holds and the store does not: kept as not saved, with the reason, until
  // the key is set, erased or the store cleared or read again.
  [[nodiscard]] const std::map<std::string, std::string, std::less<>>& refused() const {
    return refused_;
  }
  // Notes `result` of setting `key` (by set(), set_text() or the caller's
  // own check before either): a refusal is kept, a success clears it.
  Result<void> note_set(const std::string& key, Result<void> result);
  // Whether changes are not on disk: pending, or refused.
  [[nodiscard]] bool unsaved() const { return pending() || !refused_.empty(); }
  // Why changes are not on disk: the failed write's reason, else the first
  // refused value's; none while a write of them may still succeed.
  [[nodiscard]] std::optional<std::string> unsaved_error() const;

 private:
  // A value, or the checked JSON text of one, with the length of its text
  // once known and the tag the text was set with (empty for none).
  struct Entry {
    std::variant<Json, std::string> value;
    mutable std::optional<size_t> text_bytes;
    std::string tag;
  };

  // The folder that holds the file, opened beneath the root.
  [[nodiscard]] Result<UniqueFd> folder(bool create) const;
  [[nodiscard]] std::string name() const { return relative_.filename().string(); }
  // The length of the member `"key":value` in the file's text.
  [[nodiscard]] size_t member_bytes(const std::string& key, const Entry& entry) const;

  std::filesystem::path root_;
  std::filesystem::path relative_;
  std::filesystem::path path_;
  std::map<std::string, Entry, std::less<>> entries_;
  std::map<std::string, std::string, std::less<>> refused_;
  std::optional<std::string> recovered_;
  bool blocked_ = false;  // the unreadable file could not be moved aside
  uint64_t changes_ = 0;
  uint64_t stored_ = 0;
  std::optional<std::string> write_error_;
};

// The key-value store component: one shared store object per file, named
// relative to the roaming data folder, used by the page and the host alike.
//
// Files are written on a thread of their own, in the order they were
// saved, so that a slow disk never holds the event loop; a save is answered
// only once its file is on disk.
class StoreComponent final : public Component {
 public:
  StoreComponent();
  ~StoreComponent() override;
  StoreComponent(const StoreComponent&) = delete;
  StoreComponent& operator=(const StoreComponent&) = delete;

  [[nodiscard]] std::string_view name() const override { return "store"; }
  Result<void> init(App& app) override;
  bool handle(std::string_view op, Invoke& call) override;

  // The store of `relative` (loaded on first use).
  Result<std::shared_ptr<JsonStore>> open(const std::string& relative);

  // Main thread: writes `store` as it is now; `done` runs on the main loop
  // once its file is on disk, or with the reason it is not.
  using Written = std::function<void(const Result<void>&)>;
  void write(const std::shared_ptr<JsonStore>& store, Written done = {});
  // Whether a write is under way or waiting.
  [[nodiscard]] bool writing() const;
  // Whether a store holds changes not on disk (pending or refused).
  [[nodiscard]] bool unsaved() const;
  // Main thread, before the program ends: writes every store that holds
  // changes not on disk, and once no write is under way calls `done` on the
  // main loop with the error of a store whose changes are still not on
  // disk, or with none when everything is.
  void finish_writes(std::function<void(std::optional<std::string> error)> done);

  // The prefix of the folders that write_unsaved_copies() makes.
  static constexpr std::string_view kUnsavedPrefix = "unsaved-";
  // Main thread, when the process must end with changes not on disk: writes
  // the text of every store holding changes not written into a new folder
  // "unsaved-<time>" (never over a live file), each at its own relative
  // path, with "refused.txt" listing the values the stores refused. The
  // folder goes beside the stores, else into `elsewhere`. Gives the folder,
  // none when every store is on disk, and fails when no folder took them.
  Result<std::optional<std::filesystem::path>> write_unsaved_copies(
      const std::filesystem::path& elsewhere);

 private:
  struct Writes;
  Result<std::shared_ptr<JsonStore>> resource(const Invoke& call);
  void when_idle(std::function<void()> fn);

  App* app_ = nullptr;
  std::shared_ptr<Writes> writes_;
  std::filesystem::path base_;
  std::map<std::filesystem::path, std::shared_ptr<JsonStore>> stores_;
  std::map<int64_t, std::shared_ptr<JsonStore>> resources_;
  int64_t next_rid_ = 1;
};

}  // namespace shell
