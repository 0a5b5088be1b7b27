#pragma once

// Data handed to a page with its entry document: the JSON text sits in a
// script element the page reads before its first render, so it needs no
// round trip through the bridge for it. The data is put in each time the
// document is served, so a reload gets the values of that moment.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

// The id of the script element that carries the data.
inline constexpr std::string_view kDocumentDataId = "document-data";

// The most bytes of data put into a document (after escaping); larger data
// is left out, and the page asks for it through the bridge instead.
inline constexpr size_t kMaxDocumentDataBytes = size_t{1} << 20;

// `json` made safe inside a script element: every '<', '>' and '&' is
// written as its \u escape. In JSON text these characters can only stand
// inside strings, where the escape reads back as the same character, so
// no "</script>" or "<!--" in a stored text can end or change the element.
std::string escape_json_for_script(std::string_view json);

// Puts `json` (one JSON value) into the HTML document `html`, in a
// non-running script element just before "</head>". False, leaving the
// document as it was, when the document has no head end or the escaped
// data would exceed `max_bytes`.
bool embed_document_data(std::vector<uint8_t>& html, std::string_view json,
                         size_t max_bytes = kMaxDocumentDataBytes);

}  // namespace shell
