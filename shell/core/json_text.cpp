#include "shell/json_text.hpp"

#include <simdjson.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace shell {
namespace {

// The scalar of an element whose type was just read.
template <typename T>
T scalar(simdjson::dom::element e) {
  T v{};
  if (e.get(v) != simdjson::SUCCESS) return T{};
  return v;
}

// Builds the value of a document the fast parser read. Recursion is bounded
// by the depth the parser allowed. Non-negative integers are unsigned, as
// the reference parser gives them.
Json from_element(simdjson::dom::element e) {
  using simdjson::dom::element_type;
  switch (e.type()) {
    case element_type::ARRAY: {
      simdjson::dom::array array;
      Json out = Json::array();
      if (e.get(array) != simdjson::SUCCESS) return out;
      auto& items = out.get_ref<Json::array_t&>();
      items.reserve(array.size());
      for (simdjson::dom::element child : array) items.push_back(from_element(child));
      return out;
    }
    case element_type::OBJECT: {
      simdjson::dom::object object;
      Json out = Json::object();
      if (e.get(object) != simdjson::SUCCESS) return out;
      auto& members = out.get_ref<Json::object_t&>();
      for (const simdjson::dom::key_value_pair member : object) {
        // A repeated key keeps its last value.
        members[std::string(member.key)] = from_element(member.value);
      }
      return out;
    }
    case element_type::INT64: {
      const auto v = scalar<int64_t>(e);
      return v >= 0 ? Json(static_cast<uint64_t>(v)) : Json(v);
    }
    case element_type::UINT64:
      return scalar<uint64_t>(e);
    case element_type::DOUBLE:
      return scalar<double>(e);
    case element_type::STRING:
      return std::string(scalar<std::string_view>(e));
    case element_type::BOOL:
      return scalar<bool>(e);
    case element_type::NULL_VALUE:
      break;
  }
  return nullptr;
}

// Reads `text` with the fast parser when it can decide alone: a complete,
// valid document within `max_depth`. Anything it refuses (bad text, deep
// nesting by its own count, numbers beyond 64 bits, a byte-order mark) is
// left to the reference parser, so both paths accept exactly the same texts.
bool fast_parse(simdjson::dom::parser& parser, std::string_view text, size_t max_depth,
                simdjson::dom::element& out) {
  if (parser.allocate(text.size(), max_depth) != simdjson::SUCCESS) return false;
  return parser.parse(text.data(), text.size(), true).get(out) == simdjson::SUCCESS;
}

}  // namespace

std::string json_text(const Json& value, int indent) {
  return value.dump(indent, ' ', false, Json::error_handler_t::replace);
}

size_t json_text_depth(std::string_view text) {
  size_t depth = 0;
  size_t deepest = 0;
  bool in_string = false;
  bool escaped = false;
  for (const char c : text) {
    if (in_string) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        in_string = false;
      }
      continue;
    }
    if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return deepest;
}

bool nested_deeper_than(const Json& value, size_t max_depth) {
  std::vector<std::pair<const Json*, size_t>> pending{{&value, 0}};
  while (!pending.empty()) {
    const auto [v, depth] = pending.back();
    pending.pop_back();
    if (!v->is_structured()) continue;
    if (depth + 1 > max_depth) return true;
    for (const auto& child : *v) pending.emplace_back(&child, depth + 1);
  }
  return false;
}

Json parse_json_bounded(std::string_view text, size_t max_depth, bool* too_deep) {
  simdjson::dom::parser parser;
  simdjson::dom::element root;
  if (fast_parse(parser, text, max_depth, root)) {
    if (too_deep != nullptr) *too_deep = false;
    return from_element(root);
  }
  const bool deep = json_text_depth(text) > max_depth;
  if (too_deep != nullptr) *too_deep = deep;
  if (deep) return Json(Json::value_t::discarded);
  return Json::parse(text, nullptr, false);
}

bool json_text_valid(std::string_view text, size_t max_depth, bool* too_deep) {
  simdjson::dom::parser parser;
  simdjson::dom::element root;
  if (fast_parse(parser, text, max_depth, root)) {
    if (too_deep != nullptr) *too_deep = false;
    return true;
  }
  const bool deep = json_text_depth(text) > max_depth;
  if (too_deep != nullptr) *too_deep = deep;
  return !deep && Json::accept(text);
}

namespace {

// The UTF-16 code unit escaped at `at` ("\\uXXXX"), if it is one.
std::optional<unsigned> escaped_unit(std::string_view text, size_t at) {
  if (text.size() - at < 6 || text[at] != '\\' || text[at + 1] != 'u') return std::nullopt;
  unsigned unit = 0;
  for (size_t i = at + 2; i < at + 6; ++i) {
    const char c = text[i];
    unsigned digit = 0;
    if (c >= '0' && c <= '9') {
      digit = static_cast<unsigned>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      digit = static_cast<unsigned>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      digit = static_cast<unsigned>(c - 'A' + 10);
    } else {
      return std::nullopt;
    }
    unit = unit * 16 + digit;
  }
  return unit;
}

bool is_high_surrogate(unsigned unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(unsigned unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

bool escapes_surrogate(std::string_view text) {
  for (size_t at = text.find("\\u"); at != std::string_view::npos; at = text.find("\\u", at + 2)) {
    if (at + 2 < text.size() && (text[at + 2] == 'd' || text[at + 2] == 'D')) return true;
  }
  return false;
}

size_t replace_lone_surrogate_escapes(std::string& text) {
  size_t replaced = 0;
  size_t at = text.find('\\');
  while (at != std::string::npos) {
    size_t next = at + 2;  // past an escape of one character
    if (const auto unit = escaped_unit(text, at)) {
      next = at + 6;
      if (is_high_surrogate(*unit)) {
        const auto low = escaped_unit(text, at + 6);
        if (low && is_low_surrogate(*low)) {
          next = at + 12;
        } else {
          text.replace(at + 2, 4, "fffd");
          ++replaced;
        }
      } else if (is_low_surrogate(*unit)) {
        text.replace(at + 2, 4, "fffd");
        ++replaced;
      }
    }
    at = next < text.size() ? text.find('\\', next) : std::string::npos;
  }
  return replaced;
}

}  // namespace shell
