/*
 * Turns URI list text into URI strings, and file URIs into local paths. Both list parsers cut the
 * text into lines, trim them and copy out the valid UTF-8 ones without checking that they are
 * URIs. That check comes later, when local_file_paths passes each string to local_path_from_uri
 * and drops what gives no path. No state is kept between calls.
 */
#include "shell/uris.hpp"

#include <algorithm>
#include <cctype>

#include "shell/text.hpp"

namespace shell {
namespace {

std::string_view trim(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// The views point into the caller's text. A final newline adds no empty last line: "a\n" gives one
// line, "a\n\nb" gives three.
std::vector<std::string_view> lines(std::string_view text) {
  std::vector<std::string_view> out;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    out.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return out;
}

bool starts_with_nocase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), s.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) ==
                  std::tolower(static_cast<unsigned char>(b));
         });
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::vector<std::string> parse_uri_list(std::string_view text) {
  std::vector<std::string> out;
  for (const auto line : lines(text)) {
    const auto t = trim(line);
    if (t.empty() || t.front() == '#' || !is_valid_utf8(t)) continue;
    out.emplace_back(t);
  }
  return out;
}

// The first line must be the verb; it is checked but not handed back, so callers can't tell a copy
// from a cut.
std::vector<std::string> parse_gnome_copied_files(std::string_view text) {
  const auto all = lines(text);
  if (all.empty()) return {};
  const auto verb = trim(all.front());
  if (verb != "copy" && verb != "cut") return {};
  std::vector<std::string> out;
  for (size_t i = 1; i < all.size(); ++i) {
    const auto t = trim(all[i]);
    if (!t.empty() && is_valid_utf8(t)) out.emplace_back(t);
  }
  return out;
}

std::optional<std::string> local_path_from_uri(std::string_view uri) {
  if (!starts_with_nocase(uri, "file:")) return std::nullopt;
  std::string_view rest = uri.substr(5);
  if (rest.substr(0, 2) == "//") {
    rest.remove_prefix(2);
    const size_t slash = rest.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const auto host = rest.substr(0, slash);
    // The length test turns the prefix match into an exact one, so "localhost.example" is refused.
    if (!host.empty() && !(host.size() == 9 && starts_with_nocase(host, "localhost"))) {
      return std::nullopt;
    }
    rest.remove_prefix(slash);
  }
  if (rest.empty() || rest.front() != '/') return std::nullopt;
  // Only raw marks are refused here; an escaped %3F or %23 still decodes into the path.
  if (rest.find_first_of("?#") != std::string_view::npos) return std::nullopt;
  std::string path;
  path.reserve(rest.size());
  for (size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] != '%') {
      path += rest[i];
      continue;
    }
    // Both digits must be there: "/%41" passes and gives 4 * 16 + 1 = 65, 'A', while "/a%4" is
    // refused.
    if (i + 2 >= rest.size()) return std::nullopt;
    const int hi = hex_value(rest[i + 1]);
    const int lo = hex_value(rest[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    const auto c = static_cast<char>(hi * 16 + lo);
    // A decoded slash would add a path separator, and a NUL would end the path early in C calls.
    if (c == '\0' || c == '/') return std::nullopt;
    path += c;
    i += 2;
  }
  return path;
}

std::vector<std::string> local_file_paths(const std::vector<std::string>& uris) {
  std::vector<std::string> out;
  for (const auto& u : uris) {
    // Decoded escapes can form bytes that are not UTF-8, even from a valid URI.
    if (auto p = local_path_from_uri(u)) out.push_back(lossy_utf8(*p));
  }
  return out;
}

}  // namespace shell
