/*
 * Builds the JSON text that is handed to the page with its entry document. Stored values are
 * spliced in as the text the store holds, without being parsed again, and icons are added last if
 * the size limit allows. An unavailable store yields no data at all.
 */
#include "lib/startup_data.hpp"

#include <algorithm>

#include "lib/host_settings.hpp"
#include "lib/startup_icons.hpp"
#include "shell/app.hpp"
#include "shell/components/store.hpp"
#include "shell/document_data.hpp"
#include "shell/json_text.hpp"

namespace lmx {

std::optional<std::string> startup_document_data(shell::App& app, std::string_view path,
                                                 StartupIcons* icons) {
  if (path != "/index.html") return std::nullopt;
  auto* stores = app.component<shell::StoreComponent>();
  if (stores == nullptr) return std::nullopt;
  auto opened = stores->open(kStoreFile);
  if (!opened) return std::nullopt;
  const shell::JsonStore& store = **opened;

  shell::Json read = shell::Json::array();
  std::string values;
  for (const std::string_view k : kStartupStoreKeys) {
    const std::string key(k);
    // The key is listed even when the store has no value for it, which lets a reader tell "looked
    // up but absent" from "not looked up".
    read.push_back(key);
    // Stored texts were checked when they were set: each is one JSON value.
    if (auto text = store.text(key)) {
      values += (values.empty() ? "" : ",") + shell::json_text(shell::Json(key)) + ":" + *text;
    }
  }
  const shell::Json recovered =
      store.recovered() ? shell::Json(*store.recovered()) : shell::Json(nullptr);
  std::string data = "{" + shell::json_text(shell::Json(kStoreFile)) +
                     ":{\"recovered\":" + shell::json_text(recovered) +
                     ",\"read\":" + shell::json_text(read) + ",\"values\":{" + values + "}}";
  if (icons != nullptr) {
    // Icons only where they leave room for the stored values: without those
    // the page would ask for everything.
    const std::string made = shell::json_text(icons->take());
    // The inner minimum keeps the unsigned subtraction from wrapping: data already over the limit
    // leaves a room of 0.
    const size_t room =
        shell::kMaxDocumentDataBytes -
        std::min(shell::kMaxDocumentDataBytes, shell::escape_json_for_script(data).size());
    // The 16 covers the 12 characters of the member's name, comma and colon plus the closing
    // brace, with 3 to spare.
    if (made.size() + 16 <= room) data += ",\"appIcons\":" + made;
  }
  return data + "}";
}

}  // namespace lmx
