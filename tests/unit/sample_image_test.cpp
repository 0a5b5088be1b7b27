/*
 * Checks that the picture embedded in the program is written to a folder on disk and that its path
 * is handed back. Some tests call the function directly, one goes through the command, and one
 * reads the header of the embedded bytes. All writing happens under temporary folders.
 */
#include "commands/sample_image.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "app_fixture.hpp"
#include "lib/embedded.hpp"

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> read_bytes(const fs::path& p) {
  // The buffer iterators below copy raw bytes without skipping whitespace; a file that cannot be
  // opened reads as an empty vector.
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(SampleImage, WrittenOnceByteForByteAndAgainAfterDeletion) {
  fake::TempDir d;
  const auto picture = lmx::find_embedded_data("icons/lmx_icon.png");
  ASSERT_TRUE(picture.has_value());
  // None of these three levels exists yet, so the call has to create the whole chain before it can
  // write.
  const fs::path folder = d.path() / "not" / "yet" / "there";
  const fs::path expected = folder / "lmx_icon.png";

  auto r = lmx::get_sample_image_path(folder, *picture);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(*r, expected.string());
  EXPECT_EQ(read_bytes(expected), std::vector<uint8_t>(picture->begin(), picture->end()));

  // An existing file is never rewritten, whatever it holds.
  { std::ofstream(expected, std::ios::binary) << "mine"; }
  ASSERT_TRUE(lmx::get_sample_image_path(folder, *picture).ok());
  EXPECT_EQ(read_bytes(expected), (std::vector<uint8_t>{'m', 'i', 'n', 'e'}));

  fs::remove(expected);
  ASSERT_TRUE(lmx::get_sample_image_path(folder, *picture).ok());
  EXPECT_EQ(read_bytes(expected).size(), picture->size());
  for (const auto& e : fs::directory_iterator(folder)) {
    EXPECT_EQ(e.path().filename(), "lmx_icon.png");  // no temporary file left
  }
}

TEST(SampleImage, FailsWhenTheDataFolderIsUnknown) {
  auto r = lmx::get_sample_image_path(fs::path(), {});
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "Failed to get app data directory");
}

TEST(SampleImage, TheCommandWritesIntoTheProgramsDataFolderWhateverTheEnvironmentSays) {
  fake::TempDir elsewhere;
  // Both variables name an empty folder, so a path derived from the environment would leave
  // something there for the last check to find.
  const fake::ScopedEnv config("XDG_CONFIG_HOME", elsewhere.path());
  const fake::ScopedEnv home("HOME", elsewhere.path());
  fake::AppFixture f(fake::program_builder());
  const fs::path expected = f.dir.path() / "roaming" / "lmx_icon.png";
  EXPECT_EQ(f.call("main", "get_sample_image_path").envelope, fake::ok(expected.string()));
  EXPECT_TRUE(fs::is_regular_file(expected));
  EXPECT_TRUE(fs::is_empty(elsewhere.path()));
}

TEST(SampleImage, TheEmbeddedPictureIsA128PixelPng) {
  const auto picture = lmx::find_embedded_data("icons/lmx_icon.png");
  ASSERT_TRUE(picture.has_value());
  ASSERT_GT(picture->size(), 24u);
  const uint8_t sig[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  EXPECT_TRUE(std::equal(std::begin(sig), std::end(sig), picture->begin()));
  // PNG stores numbers with the high byte first. The signature takes 8 bytes and the first chunk's
  // length and type 8 more, so the width starts at 16 and the height at 20; the size check above
  // keeps byte 23 in range.
  auto be32 = [&](size_t at) {
    return (uint32_t{(*picture)[at]} << 24) | (uint32_t{(*picture)[at + 1]} << 16) |
           (uint32_t{(*picture)[at + 2]} << 8) | uint32_t{(*picture)[at + 3]};
  };
  EXPECT_EQ(be32(16), 128u);
  EXPECT_EQ(be32(20), 128u);
}

}  // namespace
