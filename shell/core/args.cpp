/*
 * Reads named arguments out of an Invoke's JSON and turns a missing or mistyped one into an error
 * text. The arg_ readers, arg_text_or_null aside, go through member and so fail when the key is
 * absent. The opt_ readers and arg_text_or_null treat an absent key and a JSON null alike, as
 * nothing given. A value of the wrong kind goes to wrong_type, except in arg_json and opt_json,
 * which take any kind.
 */
#include "shell/args.hpp"

namespace shell {
namespace {

// The member `key`, or the missing-key failure.
Result<const Json*> member(const Invoke& call, const std::string& key) {
  // Arguments that are not an object hold no keys, so they end in the same missing-key failure.
  if (call.args.is_object()) {
    auto it = call.args.find(key);
    // The pointer leads into call.args, so it is good only while the call lives unchanged.
    if (it != call.args.end()) return &*it;
  }
  return err(invalid_args_text(key, call.cmd, missing_key_text(call.cmd, key)));
}

Error wrong_type(const Invoke& call, const std::string& key, const Json& v,
                 const std::string& expected) {
  return err(invalid_args_text(key, call.cmd, invalid_type_text(v, expected)));
}

}  // namespace

Result<std::string> arg_text(const Invoke& call, const std::string& key) {
  auto m = member(call, key);
  if (!m) return err(m.error());
  const Json& v = **m;
  if (!v.is_string()) return wrong_type(call, key, v, "a string");
  return v.get<std::string>();
}

Result<bool> arg_bool(const Invoke& call, const std::string& key) {
  auto m = member(call, key);
  if (!m) return err(m.error());
  const Json& v = **m;
  if (!v.is_boolean()) return wrong_type(call, key, v, "a boolean");
  return v.get<bool>();
}

Result<double> arg_number(const Invoke& call, const std::string& key) {
  auto m = member(call, key);
  if (!m) return err(m.error());
  const Json& v = **m;
  // Integers count as numbers too: 3 is read as 3.0.
  if (!v.is_number()) return wrong_type(call, key, v, "f64");
  return v.get<double>();
}

Result<std::vector<std::string>> arg_text_list(const Invoke& call, const std::string& key) {
  auto m = member(call, key);
  if (!m) return err(m.error());
  const Json& v = **m;
  if (!v.is_array()) return wrong_type(call, key, v, "a sequence");
  std::vector<std::string> out;
  out.reserve(v.size());
  for (const auto& e : v) {
    // One bad element fails the whole list, and the error describes that element, not the array.
    if (!e.is_string()) return wrong_type(call, key, e, "a string");
    out.push_back(e.get<std::string>());
  }
  return out;
}

Result<std::optional<std::string>> arg_text_or_null(const Invoke& call, const std::string& key) {
  if (!call.args.is_object()) return std::optional<std::string>{};
  auto it = call.args.find(key);
  if (it == call.args.end() || it->is_null()) return std::optional<std::string>{};
  if (!it->is_string()) return wrong_type(call, key, *it, "a string");
  return std::optional<std::string>{it->get<std::string>()};
}

Result<Json> arg_json(const Invoke& call, const std::string& key) {
  auto m = member(call, key);
  if (!m) return err(m.error());
  // A JSON null that is present counts as a value here and is copied out, unlike in opt_json.
  return **m;
}

Result<std::string> opt_text(const Invoke& call, const std::string& key, std::string fallback) {
  if (!call.args.is_object()) return fallback;
  auto it = call.args.find(key);
  if (it == call.args.end() || it->is_null()) return fallback;
  if (!it->is_string()) return wrong_type(call, key, *it, "a string");
  return it->get<std::string>();
}

Result<bool> opt_bool(const Invoke& call, const std::string& key, bool fallback) {
  if (!call.args.is_object()) return fallback;
  auto it = call.args.find(key);
  if (it == call.args.end() || it->is_null()) return fallback;
  if (!it->is_boolean()) return wrong_type(call, key, *it, "a boolean");
  return it->get<bool>();
}

Json opt_json(const Invoke& call, const std::string& key, Json fallback) {
  if (!call.args.is_object()) return fallback;
  auto it = call.args.find(key);
  if (it == call.args.end() || it->is_null()) return fallback;
  return *it;
}

}  // namespace shell
