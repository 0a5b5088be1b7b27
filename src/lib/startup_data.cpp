#include "lib/startup_data.hpp"

#include "lib/host_settings.hpp"
#include "shell/app.hpp"
#include "shell/components/store.hpp"
#include "shell/json_text.hpp"

namespace lmx {

std::optional<std::string> startup_document_data(shell::App& app, std::string_view path) {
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
    read.push_back(key);
    // Stored texts were checked when they were set: each is one JSON value.
    if (auto text = store.text(key)) {
      values += (values.empty() ? "" : ",") + shell::json_text(shell::Json(key)) + ":" + *text;
    }
  }
  const shell::Json recovered =
      store.recovered() ? shell::Json(*store.recovered()) : shell::Json(nullptr);
  return "{" + shell::json_text(shell::Json(kStoreFile)) +
         ":{\"recovered\":" + shell::json_text(recovered) + ",\"read\":" + shell::json_text(read) +
         ",\"values\":{" + values + "}}}";
}

}  // namespace lmx
