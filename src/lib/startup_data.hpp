#pragma once

// What the board's page reads from the host at start, handed over with its
// entry document (shell/document_data.hpp), so that its first picture needs
// no call to the host.

#include <optional>
#include <string>
#include <string_view>

namespace shell {
class App;
}

namespace lmx {

class StartupIcons;

// The keys of "store.json" the page reads at start.
inline constexpr std::string_view kStartupStoreKeys[] = {"settings", "profile_data", "tabs",
                                                         "items"};

// For the board's document ("/index.html"): the JSON text
//   {"store.json": {"recovered": NOTICE|null, "read": [KEYS], "values": {KEY: VALUE}},
//    "appIcons": {PATH: DATA_URL}}
// holding the stored value of each key read that the store has, and with
// `icons` the program icons made ahead so far (taken: a later load of the
// document asks for its own). Nothing for other documents, or when the store
// cannot be opened.
std::optional<std::string> startup_document_data(shell::App& app, std::string_view path,
                                                 StartupIcons* icons);

}  // namespace lmx
