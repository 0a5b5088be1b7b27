/*
 * Puts JSON into an HTML page as a script element that the page can find by kDocumentDataId.
 */
#include "shell/document_data.hpp"

#include <algorithm>
#include <cctype>

namespace shell {

std::string escape_json_for_script(std::string_view json) {
  std::string out;
  out.reserve(json.size());
  for (const char c : json) {
    switch (c) {
      case '<':
        out += "\\u003c";
        break;
      case '>':
        out += "\\u003e";
        break;
      case '&':
        out += "\\u0026";
        break;
      default:
        out += c;
    }
  }
  return out;
}

bool embed_document_data(std::vector<uint8_t>& html, std::string_view json, size_t max_bytes) {
  constexpr std::string_view kHeadEnd = "</head>";
  // Matches the first head end in either letter case.
  const auto at = std::search(
      html.begin(), html.end(), kHeadEnd.begin(), kHeadEnd.end(),
      [](uint8_t a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
  if (at == html.end()) return false;
  const std::string data = escape_json_for_script(json);
  // The limit counts the escaped text, where one "<" takes six bytes; on false, html is unchanged.
  if (data.size() > max_bytes) return false;
  const std::string element = "<script type=\"application/json\" id=\"" +
                              std::string(kDocumentDataId) + "\">" + data + "</script>";
  html.insert(at, element.begin(), element.end());
  return true;
}

}  // namespace shell
