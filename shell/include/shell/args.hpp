#pragma once

#include <optional>
#include <string>
#include <vector>

#include "shell/invoke.hpp"
#include "shell/result.hpp"

namespace shell {

// Argument decoding by key from a page call's argument object. A failure
// carries the shell's invalid-argument text naming the key and the command.
Result<std::string> arg_text(const Invoke& call, const std::string& key);
Result<bool> arg_bool(const Invoke& call, const std::string& key);
Result<double> arg_number(const Invoke& call, const std::string& key);
Result<std::vector<std::string>> arg_text_list(const Invoke& call, const std::string& key);
// Missing key and null both give no text.
Result<std::optional<std::string>> arg_text_or_null(const Invoke& call, const std::string& key);
Result<Json> arg_json(const Invoke& call, const std::string& key);

// Optional members: absent or null gives the fallback; another type fails.
Result<std::string> opt_text(const Invoke& call, const std::string& key, std::string fallback);
Result<bool> opt_bool(const Invoke& call, const std::string& key, bool fallback);
// Any JSON value; absent or null gives the fallback.
Json opt_json(const Invoke& call, const std::string& key, Json fallback);

}  // namespace shell
