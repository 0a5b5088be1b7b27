/*
 * Serves the embedded page's files from a table of Brotli-compressed entries. AssetTable::serve
 * picks an entry by path, unpacks it on each call with brotli_decompress, and labels it through
 * mime_for_path. A missing entry document and a bad stream both come back as errors.
 */
#include "shell/assets.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <memory>

namespace shell {

const AssetEntry* AssetTable::find(std::string_view path) const {
  auto it = std::find_if(entries_.begin(), entries_.end(),
                         [&](const AssetEntry& e) { return e.path == path; });
  // Null means no such path; otherwise the pointer leads into entries_.
  return it == entries_.end() ? nullptr : &*it;
}

Result<ServedAsset> AssetTable::serve(std::string_view request_path) const {
  std::string_view path = request_path;
  if (path.empty() || path == "/") path = "/index.html";
  const AssetEntry* entry = find(path);
  bool fallback = false;
  // An unknown path gets the entry document with fallback set, so the caller can tell: with no
  // entry "/settings", that request yields the body, path and type of /index.html.
  if (entry == nullptr) {
    entry = find("/index.html");
    fallback = true;
    if (entry == nullptr) return err("the embedded page has no entry document");
  }
  auto body = brotli_decompress(entry->brotli);
  if (!body) return err(std::string(entry->path) + ": " + body.error());
  return ServedAsset{std::string(entry->path), mime_for_path(entry->path), std::move(*body),
                     fallback};
}

Result<std::vector<uint8_t>> brotli_decompress(std::span<const uint8_t> data) {
  std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> st(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
  if (!st) return err("cannot create a Brotli decoder");
  std::vector<uint8_t> out;
  size_t avail_in = data.size();
  const uint8_t* next_in = data.data();
  std::array<uint8_t, 65536> buf{};
  for (;;) {
    size_t avail_out = buf.size();
    uint8_t* next_out = buf.data();
    auto r = BrotliDecoderDecompressStream(st.get(), &avail_in, &next_in, &avail_out, &next_out,
                                           nullptr);
    // Output is kept before the result is looked at, since the call that reports success or a full
    // buffer may have written bytes too.
    out.insert(out.end(), buf.data(), next_out);
    if (r == BROTLI_DECODER_RESULT_SUCCESS) return out;
    // avail_in and next_in keep their place between rounds; only the 64 KiB output buffer starts
    // afresh.
    if (r == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) continue;
    // The whole input was handed over at the start, so a wish for more means the data ends early.
    if (r == BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT) return err("truncated Brotli stream");
    return err(std::string("corrupt Brotli stream: ") +
               BrotliDecoderErrorString(BrotliDecoderGetErrorCode(st.get())));
  }
}

std::string mime_for_path(std::string_view path) {
  // Only the text after the last dot counts: "/a/Logo.PNG" gives "png" and image/png, while no dot
  // or an unknown ending falls to application/octet-stream.
  auto dot = path.rfind('.');
  std::string ext;
  if (dot != std::string_view::npos) {
    for (char ch : path.substr(dot + 1)) {
      ext.push_back(static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch));
    }
  }
  static const std::pair<const char*, const char*> kTypes[] = {
      {"html", "text/html"},      {"htm", "text/html"},         {"js", "text/javascript"},
      {"mjs", "text/javascript"}, {"css", "text/css"},          {"json", "application/json"},
      {"png", "image/png"},       {"jpg", "image/jpeg"},        {"jpeg", "image/jpeg"},
      {"gif", "image/gif"},       {"webp", "image/webp"},       {"bmp", "image/bmp"},
      {"ico", "image/x-icon"},    {"svg", "image/svg+xml"},     {"avif", "image/avif"},
      {"txt", "text/plain"},      {"woff", "font/woff"},        {"woff2", "font/woff2"},
      {"ttf", "font/ttf"},        {"otf", "font/otf"},          {"mp3", "audio/mpeg"},
      {"wav", "audio/wav"},       {"ogg", "audio/ogg"},         {"oga", "audio/ogg"},
      {"opus", "audio/ogg"},      {"flac", "audio/flac"},       {"m4a", "audio/mp4"},
      {"aac", "audio/aac"},       {"weba", "audio/webm"},       {"mp4", "video/mp4"},
      {"webm", "video/webm"},     {"wasm", "application/wasm"}, {"pdf", "application/pdf"},
  };
  for (const auto& [e, m] : kTypes) {
    if (ext == e) return m;
  }
  return "application/octet-stream";
}

}  // namespace shell
