/*
 * Answers the web view's requests for two custom URI schemes, one for the application's pages and
 * one for local files. register_schemes ties each scheme to its handler, and both handlers reach
 * the window host through the platform pointer they are given. Page bodies come from the host in
 * memory, while a file must first pass the host's permission check and is then sent as a requested
 * byte range or streamed whole. Every path through a handler finishes its request exactly once,
 * with a response or an error.
 */
#include <fcntl.h>
#include <gio/gunixinputstream.h>
#include <libsoup/soup.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "internal.hpp"
#include "shell/files.hpp"
#include "shell/log.hpp"

namespace shell::gtk {
namespace {

// Longest slice answered to an open-ended range request; media elements
// ask again for the rest.
constexpr int64_t kMaxRangeChunk = 8 * 1024 * 1024;

void finish_error(WebKitURISchemeRequest* request, int code, const char* message) {
  GError* e = g_error_new_literal(G_IO_ERROR, code, message);
  webkit_uri_scheme_request_finish_error(request, e);
  g_error_free(e);
}

// Takes over the caller's reference to headers, which may be null, but not the one to bytes: the
// stream holds its own, so callers still unref theirs.
void finish_bytes(WebKitURISchemeRequest* request, GBytes* bytes, const std::string& mime,
                  int status, SoupMessageHeaders* headers) {
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
  webkit_uri_scheme_response_set_content_type(response, mime.c_str());
  webkit_uri_scheme_response_set_status(response, static_cast<guint>(status), nullptr);
  if (headers != nullptr) webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

void serve_page(WebKitURISchemeRequest* request, gpointer data) {
  auto* platform = static_cast<GtkPlatform*>(data);
  WindowHost* host = platform->host();
  const char* path = webkit_uri_scheme_request_get_path(request);
  if (host == nullptr) {
    finish_error(request, G_IO_ERROR_NOT_FOUND, "no page");
    return;
  }
  auto served = host->serve_page(path != nullptr ? path : "/");
  if (!served) {
    finish_error(request, G_IO_ERROR_FAILED, served.error().c_str());
    return;
  }
  // The body moves to the heap because WebKit may read it after this function returns. The GBytes
  // borrows the vector's memory without copying it, and its free function deletes the vector with
  // the last reference.
  auto* body = new std::vector<uint8_t>(std::move(served->body));
  GBytes* bytes = g_bytes_new_with_free_func(
      body->data(), body->size(), [](gpointer p) { delete static_cast<std::vector<uint8_t>*>(p); },
      body);
  finish_bytes(request, bytes, served->mime, 200, nullptr);
  g_bytes_unref(bytes);
}

// Both ends count, so the length is end - start + 1: 0 to 0 is one byte.
struct ByteRange {
  int64_t start;
  int64_t end;  // inclusive
};

// "bytes=a-b", "bytes=a-", "bytes=-n" for a file of `size` bytes.
std::optional<ByteRange> parse_range(const char* header, int64_t size) {
  // An empty file has no byte to select, so any range on it is refused.
  if (header == nullptr || size <= 0) return std::nullopt;
  std::string h(header);
  if (h.rfind("bytes=", 0) != 0) return std::nullopt;
  h = h.substr(6);
  // Only the first range of a list is answered: "bytes=0-9,20-29" gives 0-9.
  if (h.find(',') != std::string::npos) h = h.substr(0, h.find(','));
  const auto dash = h.find('-');
  if (dash == std::string::npos) return std::nullopt;
  const std::string a = h.substr(0, dash);
  const std::string b = h.substr(dash + 1);
  auto num = [](const std::string& s) -> std::optional<int64_t> {
    // Eighteen digits always fit in int64_t, so std::stoll cannot throw; signs and spaces are
    // refused too.
    if (s.empty() || s.size() > 18 || !std::all_of(s.begin(), s.end(), ::isdigit))
      return std::nullopt;
    return std::stoll(s);
  };
  ByteRange r{};
  if (a.empty()) {
    // Suffix form: for 1000 bytes, "bytes=-200" gives 800-999, and "bytes=-5000" is clamped to the
    // whole file, 0-999.
    auto n = num(b);
    if (!n || *n == 0) return std::nullopt;
    r.start = std::max<int64_t>(0, size - *n);
    r.end = size - 1;
  } else {
    auto s = num(a);
    if (!s || *s >= size) return std::nullopt;
    r.start = *s;
    if (b.empty()) {
      // For a file of 20971520 bytes, "bytes=0-" ends at 8388607; asking again with
      // "bytes=8388608-" ends at 16777215.
      r.end = std::min(size - 1, r.start + kMaxRangeChunk - 1);
    } else {
      auto e = num(b);
      if (!e || *e < r.start) return std::nullopt;
      // An end past the file is trimmed rather than refused: "bytes=900-5000" of 1000 bytes gives
      // 900-999.
      r.end = std::min(size - 1, *e);
    }
  }
  return r;
}

// lmx-asset://localhost/<percent-encoded absolute path>
void serve_file(WebKitURISchemeRequest* request, gpointer data) {
  auto* platform = static_cast<GtkPlatform*>(data);
  WindowHost* host = platform->host();
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  const std::string prefix = std::string(kFileScheme) + "://localhost/";
  std::string encoded = uri != nullptr ? uri : "";
  if (encoded.rfind(prefix, 0) != 0 || host == nullptr) {
    finish_error(request, G_IO_ERROR_NOT_FOUND, "not found");
    return;
  }
  // The prefix includes the slash after the host, so the path's own leading slash has to follow
  // it, as in "%2Fhome%2Fa.png" for "/home/a.png".
  encoded = encoded.substr(prefix.size());
  // Cut before decoding, so that an encoded "%3F" or "%23" stays part of the file name.
  if (auto q = encoded.find_first_of("?#"); q != std::string::npos) encoded.resize(q);
  // Yields null for a malformed escape or an encoded NUL; the path then becomes empty and is
  // refused below.
  char* decoded = g_uri_unescape_string(encoded.c_str(), nullptr);
  const std::string path = decoded != nullptr ? decoded : "";
  g_free(decoded);
  if (path.empty() || path.front() != '/' || !host->local_file_allowed(path)) {
    finish_error(request, G_IO_ERROR_PERMISSION_DENIED, "not allowed");
    return;
  }
  // Regular files only (a FIFO would wait for a writer), none of the
  // kernel's own trees.
  auto opened = shell::open_regular_file(path);
  // Two layers: the outer one carries an error text, the inner one is empty when there is no file
  // to serve.
  if (!opened || !*opened) {
    const std::string why = opened ? "not found" : opened.error();
    finish_error(request, G_IO_ERROR_NOT_FOUND, why.c_str());
    return;
  }
  const int64_t size = (*opened)->size();
  // From here the descriptor belongs to this function: each way out must close it or hand it to a
  // stream.
  const int fd = (*opened)->release();
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  const std::string mime = mime_for_path(path);
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Access-Control-Allow-Origin", "*");
  soup_message_headers_append(headers, "Accept-Ranges", "bytes");

  SoupMessageHeaders* req_headers = webkit_uri_scheme_request_get_http_headers(request);
  const char* range_header =
      req_headers != nullptr ? soup_message_headers_get_one(req_headers, "Range") : nullptr;
  auto range = parse_range(range_header, size);
  // A missing header also leaves range empty, but it falls through to the whole file; only a
  // header that was refused gets 416, with the file's size.
  if (range_header != nullptr && !range) {
    ::close(fd);
    soup_message_headers_append(headers, "Content-Range",
                                ("bytes */" + std::to_string(size)).c_str());
    GBytes* empty = g_bytes_new(nullptr, 0);
    finish_bytes(request, empty, mime, 416, headers);  // takes the headers
    g_bytes_unref(empty);
    return;
  }
  if (range) {
    const auto len = static_cast<size_t>(range->end - range->start + 1);
    auto* buf = static_cast<uint8_t*>(g_malloc(len));
    size_t got = 0;
    // pread may return less than asked, so it is repeated from where it stopped. Zero means the
    // file has become shorter since its size was taken; the request then fails instead of sending
    // fewer bytes than Content-Length promises.
    while (got < len) {
      const ssize_t n = ::pread(fd, buf + got, len - got, range->start + static_cast<int64_t>(got));
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    ::close(fd);
    if (got != len) {
      g_free(buf);
      // No response has taken the headers yet on this path, so they are released here.
      soup_message_headers_unref(headers);
      finish_error(request, G_IO_ERROR_FAILED, "read error");
      return;
    }
    const std::string cr = "bytes " + std::to_string(range->start) + "-" +
                           std::to_string(range->end) + "/" + std::to_string(size);
    soup_message_headers_append(headers, "Content-Range", cr.c_str());
    soup_message_headers_append(headers, "Content-Length", std::to_string(len).c_str());
    GBytes* bytes = g_bytes_new_take(buf, len);
    finish_bytes(request, bytes, mime, 206, headers);  // takes the headers
    g_bytes_unref(bytes);
    return;
  }
  // Whole file: streamed, not read into memory. Its length lets the page
  // refuse a file too large for it before reading it.
  soup_message_headers_append(headers, "Content-Length", std::to_string(size).c_str());
  // TRUE makes the stream own the descriptor and close it, which is why this path has no close
  // call.
  GInputStream* stream = g_unix_input_stream_new(fd, TRUE);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, size);
  webkit_uri_scheme_response_set_content_type(response, mime.c_str());
  webkit_uri_scheme_response_set_status(response, 200, nullptr);
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

}  // namespace

// The platform is passed as a bare pointer with no destroy callback, so it must outlive any
// request the context can still deliver.
void register_schemes(WebKitWebContext* context, GtkPlatform& platform) {
  webkit_web_context_register_uri_scheme(context, kPageScheme, serve_page, &platform, nullptr);
  webkit_web_context_register_uri_scheme(context, kFileScheme, serve_file, &platform, nullptr);
  WebKitSecurityManager* sm = webkit_web_context_get_security_manager(context);
  for (const char* scheme : {kPageScheme, kFileScheme}) {
    webkit_security_manager_register_uri_scheme_as_secure(sm, scheme);
    // Lets pages of another origin request these schemes under CORS rules, which the
    // Access-Control-Allow-Origin header from serve_file then satisfies.
    webkit_security_manager_register_uri_scheme_as_cors_enabled(sm, scheme);
  }
}

}  // namespace shell::gtk
