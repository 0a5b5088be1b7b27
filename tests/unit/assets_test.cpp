/*
 * Tests the page files embedded in the program: they must match the built folder byte for byte, be
 * served with the right content type, and give way to the entry document when a path is unknown.
 * The table stores Brotli streams under paths with a leading slash; find() returns the stored
 * entry, while serve() returns a body that is ready to use. The type mapping and the decompressor
 * are also tested by themselves.
 */
#include "shell/assets.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app_fixture.hpp"
#include "lib/embedded.hpp"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// vector, not an error.
std::vector<uint8_t> read_bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(EmbeddedPage, EveryBuiltFileRoundTripsByteForByte) {
  const shell::AssetTable table(lmx::embedded_page());
  size_t files = 0;
  for (const auto& e : fs::recursive_directory_iterator(LMX_PAGE_DIST_DIR)) {
    if (!e.is_regular_file()) continue;
    ++files;
    const std::string key = "/" + fs::relative(e.path(), LMX_PAGE_DIST_DIR).generic_string();
    SCOPED_TRACE(key);
    const auto* entry = table.find(key);
    ASSERT_NE(entry, nullptr);
    auto plain = shell::brotli_decompress(entry->brotli);
    ASSERT_TRUE(plain.ok()) << plain.error();
    EXPECT_EQ(*plain, read_bytes(e.path()));
    // Tiny or already compressed files can grow a little under Brotli, hence the 16 bytes of room.
    EXPECT_LT(entry->brotli.size(), plain->size() + 16);
  }
  // Each file was found above, so equal counts also rule out stale entries that have no file
  // behind them.
  EXPECT_EQ(table.entries().size(), files);
  for (const char* top : {"/index.html", "/eyedropper.html", "/app-icon.png"}) {
    EXPECT_NE(table.find(top), nullptr) << top;
  }
}

TEST(EmbeddedPage, ServesByPathWithTheContentTypeOfItsExtension) {
  const shell::AssetTable table(lmx::embedded_page());
  auto root = table.serve("/");
  ASSERT_TRUE(root.ok());
  EXPECT_EQ(root->path, "/index.html");
  EXPECT_EQ(root->mime, "text/html");
  EXPECT_FALSE(root->fallback);
  const std::string html(root->body.begin(), root->body.end());
  EXPECT_NE(html.find("<title>Lumarix (LMX)</title>"), std::string::npos);
  EXPECT_NE(html.find("<div id=\"root\"></div>"), std::string::npos);

  for (const auto& e : table.entries()) {
    const std::string p(e.path);
    const auto r = table.serve(p);
    ASSERT_TRUE(r.ok()) << p;
    EXPECT_EQ(r->path, p);
    EXPECT_EQ(r->mime, shell::mime_for_path(p));
    // This is the type for unknown extensions, so a new kind of built file without a mapping fails
    // here.
    EXPECT_NE(r->mime, "application/octet-stream") << p;
  }
}

TEST(EmbeddedPage, AMissGetsTheEntryDocumentAndALogLine) {
  fake::AppFixture f;
  testing::internal::CaptureStderr();
  auto r = f.app->serve_page("/assets/nothing-here.js");
  const std::string err = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(r.ok());
  EXPECT_TRUE(r->fallback);
  EXPECT_EQ(r->path, "/index.html");
  EXPECT_EQ(r->mime, "text/html");
  EXPECT_NE(err.find("/assets/nothing-here.js"), std::string::npos) << err;
}

TEST(MimeTypes, ByExtension) {
  const std::pair<const char*, const char*> cases[] = {
      {"/a.html", "text/html"},
      {"/a.JS", "text/javascript"},
      {"/x/y.css", "text/css"},
      {"/i.PNG", "image/png"},
      {"/i.jpeg", "image/jpeg"},
      {"/s.svg", "image/svg+xml"},
      {"/a.mp3", "audio/mpeg"},
      {"/a.wav", "audio/wav"},
      {"/a.ogg", "audio/ogg"},
      {"/noext", "application/octet-stream"},
      {"/a.weird", "application/octet-stream"},
  };
  for (const auto& [path, mime] : cases) EXPECT_EQ(shell::mime_for_path(path), mime) << path;
}

TEST(Brotli, CorruptOrTruncatedStreamsFail) {
  const auto& entry = lmx::embedded_page().front();
  // The first half of a real stream starts correctly but ends before the decoder has seen the end
  // of the data.
  auto truncated = entry.brotli.subspan(0, entry.brotli.size() / 2);
  EXPECT_FALSE(shell::brotli_decompress(truncated).ok());
  const uint8_t junk[] = {0xff, 0xff, 0xff, 0xff, 0xff};
  EXPECT_FALSE(shell::brotli_decompress(junk).ok());
}

}  // namespace
