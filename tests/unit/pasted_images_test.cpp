/*
 * Checks the commands around pasted pictures: looking at the clipboard, saving its picture as a
 * PNG, and trashing or deleting such files again. Most tests fill the fake clipboard or the
 * temporary folder, send a command through Fixture::call and compare the whole envelope, then look
 * at the disk to see what was written, moved or left alone. Where a test needs a fixed time or a
 * hook between two steps, it calls the lmx functions directly. Refusals and failures are expected
 * to leave no new file behind and to keep the existing ones.
 */
#include "commands/pasted_images.hpp"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <fstream>

#include "app_fixture.hpp"
#include "commands/trash.hpp"

namespace {

namespace fs = std::filesystem;
using shell::Json;

using fake::fail;
using fake::ok;
using fake::program_builder;

// The order of the members matters: they are initialised from top to bottom, clipboard and roaming
// are taken from f, and folder from roaming. The folder is only named here, not created, so tests
// can check whether a command made it.
struct Fixture {
  fake::AppFixture f{program_builder()};
  fake::ClipboardSource& clipboard = f.platform->clipboard_source;
  fs::path roaming = f.dir.path() / "roaming";
  fs::path folder = roaming / "pasted_images";

  // Sends the command as the main window and expects the answer to be there on return. A missing
  // answer is reported but does not stop the test.
  Json call(const std::string& cmd, Json args = Json::object()) {
    auto r = f.call("main", cmd, std::move(args));
    EXPECT_TRUE(r.done) << cmd;
    return r.envelope;
  }
  // The stream is a temporary that closes at the end of its statement, so the content is in the
  // file before the path is returned. Parent folders are made as needed, and a file already there
  // is overwritten.
  fs::path make_file(const fs::path& p, const std::string& content = "png") const {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << content;
    return p;
  }
};

// Builds the value inspect_clipboard is expected to answer with. Passing nullptr gives a JSON
// null, so all three keys are present whatever was found.
Json info(const char* kind, Json files, Json text) {
  return Json{{"content_type", kind}, {"files", std::move(files)}, {"text", std::move(text)}};
}

// With the error code, a folder that does not exist gives an empty list instead of an exception,
// so "nothing was written" can be checked without knowing whether the folder was made.
std::vector<fs::path> entries(const fs::path& dir) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) out.push_back(e.path());
  return out;
}

std::optional<shell::RgbaPixels> read_png(const fs::path& p) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, p.c_str()) == 0) return std::nullopt;
  // Setting the format between the two read calls makes libpng convert the picture to RGBA. It
  // must come before PNG_IMAGE_SIZE, which computes the buffer size from it.
  image.format = PNG_FORMAT_RGBA;
  shell::RgbaPixels out{image.width, image.height, {}};
  out.data.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, out.data.data(), 0, nullptr) == 0) return std::nullopt;
  return out;
}

// Files, then a picture, then text: the first that is there decides.
TEST(InspectClipboard, FilesBeforePictureBeforeText) {
  // The numbers are width, height, bytes from one row to the next, and bytes per pixel, followed
  // by the pixels.
  const shell::PixelRows dot{1, 1, 4, 4, {9, 9, 9, 255}};
  struct Case {
    const char* name;
    std::map<std::string, std::string> offers;
    std::optional<shell::PixelRows> picture;
    std::optional<std::string> text;
    Json expected;
  };
  const Case cases[] = {
      {"files win",
       {{"text/uri-list", "file:///a\r\nfile:///b%20c"}},
       dot,
       "t",
       info("files", {"/a", "/b c"}, nullptr)},
      {"web addresses are no files",
       {{"text/uri-list", "https://x.org/"}},
       dot,
       "t",
       info("image", nullptr, nullptr)},
      {"picture before text", {}, dot, "t", info("image", nullptr, nullptr)},
      {"text kept as it is",
       {},
       std::nullopt,
       "  two words\n",
       info("text", nullptr, "  two words\n")},
      {"blank text is nothing",
       {},
       std::nullopt,
       " \t\n\xC2\xA0\xE3\x80\x80",
       info("empty", nullptr, nullptr)},
      {"nothing", {}, std::nullopt, std::nullopt, info("empty", nullptr, nullptr)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture t;
    t.clipboard.offers = c.offers;
    t.clipboard.offered_picture = c.picture;
    // A case without text leaves the format out altogether, which is different from offering an
    // empty text.
    if (c.text) t.clipboard.offers["UTF8_STRING"] = *c.text;
    EXPECT_EQ(t.call("inspect_clipboard"), ok(c.expected));
  }
}

// A paste that ends with nothing although something was offered says why;
// the progress of a picture paste reaches the page as an event.
TEST(InspectClipboard, AnOwnerThatGoesAwayIsTold) {
  Fixture t;
  // The format is offered but marked as a miss, so the clipboard looks filled until its content is
  // asked for.
  t.clipboard.offers["UTF8_STRING"] = "never sent";
  t.clipboard.misses["UTF8_STRING"] = shell::ClipboardMiss::owner_gone;
  EXPECT_EQ(t.call("inspect_clipboard"),
            fail("Nothing was pasted: the program that offered the text closed before sending it"));

  Fixture u;
  u.clipboard.offered_picture = shell::PixelRows{1, 1, 4, 4, {1, 2, 3, 255}};
  u.clipboard.picture_file_size = 70;
  EXPECT_EQ(u.call("inspect_clipboard"), ok(info("image", nullptr, nullptr)));
  // Set only after the inspection, so the same picture is first reported as present and then fails
  // while it is being fetched.
  u.clipboard.misses["image/png"] = shell::ClipboardMiss::stalled;
  EXPECT_EQ(u.call("save_clipboard_image"),
            fail("Nothing was pasted: the program that offered the picture stopped sending it "
                 "part way"));
  EXPECT_FALSE(fs::exists(u.folder));
  // With the miss gone the same offer can be saved, which shows that the failed attempt left
  // nothing in the way.
  u.clipboard.misses.clear();
  // Listening has to start before the save, or the window would have no progress events to look
  // at.
  u.f.listen({lmx::kPasteProgressEvent});
  ASSERT_EQ(u.call("save_clipboard_image")["ok"], true);
  const auto& events = u.f.window("main")->events;
  ASSERT_FALSE(events.empty());
  // Only the last event is compared: all 70 bytes of the size set above have arrived and the file
  // is being written.
  EXPECT_EQ(events.back().first, lmx::kPasteProgressEvent);
  EXPECT_EQ(Json::parse(events.back().second),
            (Json{{"received", 70}, {"total", 70}, {"saving", true}}));
}

// RGB and RGBA rows with padding at their ends come out as tight RGBA.
TEST(SaveClipboardImage, WritesThePictureAsRgbaPng) {
  struct Case {
    const char* name;
    shell::PixelRows picture;
    std::vector<uint8_t> rgba;
  };
  // In the first case a row has 2 × 4 = 8 bytes of pixels but starts 12 bytes after the one
  // before, so 4 bytes are skipped. In the second it is 2 × 3 = 6 of 8, and each pixel gains an
  // alpha of 255. The last row may end without padding: 8 + 6 = 14 bytes are enough there.
  const Case cases[] = {
      {"RGBA, padded rows",
       {2, 2, 12, 4, {1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 0, 9, 10, 11, 12, 13, 14, 15, 16}},
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
      {"RGB, padded rows, last row unpadded",
       {2, 2, 8, 3, {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12}},
       {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture t;
    t.clipboard.offered_picture = c.picture;
    const Json reply = t.call("save_clipboard_image");
    ASSERT_EQ(reply["ok"], true) << reply.dump();
    const fs::path file = reply["value"].get<std::string>();
    EXPECT_EQ(file.parent_path(), t.folder);
    EXPECT_TRUE(file.filename().string().starts_with("LMX_Paste_")) << file;
    EXPECT_EQ(file.extension(), ".png");
    auto png = read_png(file);
    ASSERT_TRUE(png.has_value());
    EXPECT_EQ(png->width, 2u);
    EXPECT_EQ(png->height, 2u);
    EXPECT_EQ(png->data, c.rgba);
  }
}

TEST(SaveClipboardImage, NoPictureGivesNullAndCreatesNothing) {
  Fixture t;
  t.clipboard.offers["UTF8_STRING"] = "only text";
  // A clipboard without a picture is no error: the answer is a null value, and the folder is not
  // made for it.
  EXPECT_EQ(t.call("save_clipboard_image"), ok(nullptr));
  EXPECT_FALSE(fs::exists(t.folder));
}

TEST(SaveClipboardImage, BadPicturesAreRefusedWithTheBufferText) {
  // The first picture needs 16 bytes and has 4. The last has the 8 bytes its two pixels need, but
  // its stride of 4 is less than the 8 bytes of a row, so the rows would overlap.
  const struct {
    const char* name;
    shell::PixelRows picture;
  } cases[] = {
      {"rows shorter than the size", {2, 2, 8, 4, {1, 2, 3, 4}}},
      {"empty", {0, 0, 0, 4, {}}},
      {"stride shorter than a row", {2, 1, 4, 4, std::vector<uint8_t>(8)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture t;
    t.clipboard.offered_picture = c.picture;
    EXPECT_EQ(t.call("save_clipboard_image"), fail(lmx::kImageBufferError));
    EXPECT_TRUE(entries(t.folder).empty());
  }
}

// A picture whose header claims more than the limits is refused by that
// size, before anything is decoded: the inspection sees a picture, the save
// says why, and nothing is written. The rows' own check holds the same limits.
TEST(SaveClipboardImage, PicturesOverTheLimitsAreRefusedWithTheirSize) {
  // The first two exceed the side limit by one pixel. The others keep within it and fail on their
  // area: 11586 × 11586 is 134,235,396 pixels, just too many, while 11585 × 11585 is 134,212,225
  // and is accepted below.
  const struct {
    uint32_t width;
    uint32_t height;
  } cases[] = {{32768, 1}, {1, 32768}, {27000, 27000}, {20000, 20000}, {11586, 11586}};
  for (const auto& c : cases) {
    const std::string size = std::to_string(c.width) + " \u00D7 " + std::to_string(c.height);
    SCOPED_TRACE(size);
    const std::string error = "The picture on the clipboard is too large to paste (" + size +
                              " pixels; at most 32767 pixels a side and 134 million pixels in all)";
    Fixture t;
    // The picture has a size but no rows, so the error naming the size can only come from the
    // check made before decoding.
    t.clipboard.offered_picture = shell::PixelRows{c.width, c.height, 0, 4, {}};
    // Text is offered as well to show that a picture too large to paste is still reported as a
    // picture and does not give way to the text.
    t.clipboard.offers["UTF8_STRING"] = "also text";
    EXPECT_EQ(t.call("inspect_clipboard"), ok(info("image", nullptr, nullptr)));
    EXPECT_EQ(t.call("save_clipboard_image"), fail(error));
    EXPECT_FALSE(fs::exists(t.folder));
    auto packed = lmx::pack_rgba(shell::PixelRows{c.width, c.height, size_t{c.width} * 4, 4, {}});
    ASSERT_FALSE(packed.ok());
    EXPECT_EQ(packed.error(), lmx::kImageBufferError);
  }
  // The largest square picture taken.
  EXPECT_TRUE(shell::PictureLimits{}.fits(11585, 11585));
}

TEST(SaveClipboardImage, NamesNeverOverwriteAndFailuresLeaveNoFile) {
  Fixture t;
  const shell::PixelRows dot{1, 1, 4, 4, {1, 2, 3, 255}};
  // The time is passed in, so both saves below want the name this file already has. They must move
  // on to "_1" and "_2" and leave its content alone.
  t.make_file(t.folder / "LMX_Paste_1700000000123.png", "older");
  auto first = lmx::save_pasted_image(t.folder, dot, 1700000000123);
  auto second = lmx::save_pasted_image(t.folder, dot, 1700000000123);
  ASSERT_TRUE(first.ok() && second.ok());
  EXPECT_EQ(first->get<std::string>(), (t.folder / "LMX_Paste_1700000000123_1.png").string());
  EXPECT_EQ(second->get<std::string>(), (t.folder / "LMX_Paste_1700000000123_2.png").string());
  std::ifstream older(t.folder / "LMX_Paste_1700000000123.png");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(older), {}), "older");

  // A write that fails part way (here: the file size limit) leaves nothing.
  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  // Writing past the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets the
  // write fail with an error whose text is checked below.
  auto* previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit tiny = before;
  // A PNG's signature and header chunk alone take 33 bytes, so 16 cuts off even this one-pixel
  // picture. Only the soft limit is lowered, because a lowered hard limit could not be raised
  // again without privileges.
  tiny.rlim_cur = 16;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
  auto failed = lmx::save_pasted_image(t.folder, dot, 42);
  ::setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, previous);
  // The limit and the signal handler are put back before this check, since a failed ASSERT leaves
  // the test at once and later tests would inherit the limit.
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error(), "File too large");
  EXPECT_FALSE(fs::exists(t.folder / "LMX_Paste_42.png"));

  // Something other than a folder at the folder's name is an error.
  Fixture u;
  // Puts a regular file where the folder should be.
  u.make_file(u.folder, "not a folder");
  u.clipboard.offered_picture = dot;
  const Json reply = u.call("save_clipboard_image");
  EXPECT_EQ(reply, fail("The path " + u.folder.string() + " is not a folder"));
}

// Only regular files directly inside the pasted-images folder are removed;
// everything else is refused and stays as it was.
TEST(PastedFileRemoval, ActsOnlyOnPastedPictureFiles) {
  for (const std::string cmd : {"trash_file", "delete_file_permanently"}) {
    SCOPED_TRACE(cmd);
    Fixture t;
    const bool trash = cmd == "trash_file";
    const std::string refused_prefix = trash ? "Refused to move " : "Refused to remove ";
    const fs::path inside = t.make_file(t.folder / "LMX_Paste_1.png");
    const fs::path outside = t.make_file(t.roaming / "store.json", "{}");
    const fs::path subfolder = t.folder / "sub";
    fs::create_directories(subfolder);
    const fs::path nested = t.make_file(subfolder / "x.png");
    const fs::path link = t.folder / "link.png";
    // The link lies directly in the folder but leads to store.json outside it, so judging by the
    // name alone would let it through.
    fs::create_symlink(outside, link);

    struct Case {
      std::string path;
      bool refused;
    };
    // Refused paths name something that exists but may not be removed. The others name nothing
    // that could be removed and are answered with success, so removing a file that is already gone
    // is not an error.
    const Case cases[] = {
        {outside.string(), true},
        {(t.folder / ".." / "store.json").string(), true},
        {link.string(), true},
        {subfolder.string(), true},
        {nested.string(), true},
        {t.folder.string(), true},
        {"pasted_images/LMX_Paste_1.png", false},  // relative: names nothing here
        {(t.folder / "missing.png").string(), false},
        {"", false},
    };
    for (const auto& c : cases) {
      const Json reply = t.call(cmd, {{"path", c.path}});
      if (c.refused) {
        ASSERT_EQ(reply["ok"], false) << c.path;
        // The message repeats the path as it was sent, not a resolved form of it.
        EXPECT_TRUE(reply["error"].get<std::string>().starts_with(refused_prefix + c.path))
            << reply.dump();
      } else {
        EXPECT_EQ(reply, ok(nullptr)) << c.path;
      }
    }
    EXPECT_TRUE(entries(t.f.platform->trash / "files").empty());
    for (const auto& p : {outside, nested, subfolder}) EXPECT_TRUE(fs::exists(p)) << p;
    EXPECT_TRUE(fs::is_symlink(link));

    // The one permitted file comes last: that it can still be removed shows that the relative path
    // above did not touch it.
    EXPECT_EQ(t.call(cmd, {{"path", inside.string()}}), ok(nullptr));
    EXPECT_FALSE(fs::exists(inside));
    if (trash) {
      EXPECT_TRUE(fs::exists(t.f.platform->trash / "files" / "LMX_Paste_1.png"));
    }
  }
}

// The trash keeps the freedesktop layout: the file under "files", where it
// came from and when under "info"; a name already trashed gets a number.
TEST(PastedFileRemoval, TrashKeepsEachFileWithItsRecord) {
  Fixture t;
  const fs::path first = t.make_file(t.folder / "LMX_Paste_1.png", "first");
  ASSERT_EQ(t.call("trash_file", {{"path", first.string()}}), ok(nullptr));
  // The first file has been moved away by now, so this makes a new file at the same path and the
  // two collide only in the trash.
  const fs::path second = t.make_file(t.folder / "LMX_Paste_1.png", "second");
  ASSERT_EQ(t.call("trash_file", {{"path", second.string()}}), ok(nullptr));

  const fs::path& trash = t.f.platform->trash;
  // The number goes before the extension, and the record takes the full new name:
  // "LMX_Paste_1.1.png.trashinfo".
  const std::pair<const char*, const char*> kept[] = {{"LMX_Paste_1.png", "first"},
                                                      {"LMX_Paste_1.1.png", "second"}};
  for (const auto& [name, content] : kept) {
    std::ifstream file(trash / "files" / name);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), content) << name;
    std::ifstream info(trash / "info" / (std::string(name) + ".trashinfo"));
    const std::string record(std::istreambuf_iterator<char>(info), {});
    // Both records name the same original path, since the number belongs only to the name in the
    // trash. The date itself is not compared.
    EXPECT_TRUE(record.starts_with("[Trash Info]\nPath=" + first.string() + "\nDeletionDate="))
        << record;
  }
  EXPECT_EQ(entries(trash / "files").size(), 2u);
  EXPECT_EQ(entries(trash / "info").size(), 2u);

  // Slashes stay, while the space, the percent sign and each byte of a non-ASCII character are
  // percent-encoded, so the two-byte letter becomes "%C3%A9".
  EXPECT_EQ(lmx::trash_info_path("/home/a b/100%/\xC3\xA9t\xC3\xA9.png"),
            "/home/a%20b/100%25/%C3%A9t%C3%A9.png");
}

TEST(PastedFileRemoval, TrashFailureGivesItsTextAndKeepsTheFile) {
  Fixture t;
  const fs::path inside = t.make_file(t.folder / "LMX_Paste_1.png");
  // With a regular file in the trash's place, no folders can be made below it, and the system's
  // own error text is expected in the answer.
  t.make_file(t.f.platform->trash, "not a folder");
  EXPECT_EQ(t.call("trash_file", {{"path", inside.string()}}), fail("Not a directory"));
  EXPECT_TRUE(fs::exists(inside));
}

// The folder swapped for a link to another folder between the check and the
// act: the file checked is the one acted on, and the other folder's file of
// the same name is left alone.
TEST(PastedFileRemoval, AFolderSwappedAfterTheCheckIsNotFollowed) {
  for (const bool trash : {true, false}) {
    SCOPED_TRACE(trash ? "trash" : "delete");
    Fixture t;
    const fs::path inside = t.make_file(t.folder / "LMX_Paste_1.png", "pasted");
    const fs::path outside = t.make_file(t.f.dir.path() / "elsewhere" / "LMX_Paste_1.png", "own");
    const fs::path moved = t.roaming / "moved_away";
    // Passed in as the hook that runs after the check. From then on the checked path leads through
    // the link to the other folder's file, while the checked file itself is found only under
    // moved_away.
    const auto swap = [&] {
      fs::rename(t.folder, moved);
      fs::create_directory_symlink(outside.parent_path(), t.folder);
    };
    const auto r =
        trash ? lmx::trash_pasted_image(t.folder, inside.string(), t.f.platform->trash, 0, swap)
              : lmx::delete_pasted_image(t.folder, inside.string(), swap);
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error());
    std::ifstream own(outside);
    // Acting on the path again after the swap would have removed this file. The checks below show
    // that the pasted one went instead, and that its content is what reached the trash.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(own), {}), "own");
    EXPECT_FALSE(fs::exists(moved / "LMX_Paste_1.png"));
    if (trash) {
      std::ifstream trashed(t.f.platform->trash / "files" / "LMX_Paste_1.png");
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(trashed), {}), "pasted");
    }
  }
}

TEST(OpenPastedImagesDir, MakesTheFolderAndShowsIt) {
  Fixture t;
  EXPECT_EQ(t.call("open_pasted_images_dir"), ok(nullptr));
  EXPECT_TRUE(fs::is_directory(t.folder));
  EXPECT_EQ(t.f.platform->opener_fake.calls, std::vector<std::string>{"path " + t.folder.string()});
  t.f.platform->opener_fake.fail = "no file manager";
  // A file manager that fails to open is not reported to the page: the command still answers with
  // success.
  EXPECT_EQ(t.call("open_pasted_images_dir"), ok(nullptr));
}

}  // namespace
