/*
 * Tests the commands that check paths, put a file on the clipboard, return an icon as a PNG data
 * URL and hand a note to a text editor. Tests that use AppFixture::call see the JSON envelope the
 * page would get, then look at what the fake clipboard, icon source or opener recorded. The other
 * note tests call open_in_notepad through NoteFixture, whose folder and time are fixed so that
 * file names can be predicted. Icons are decoded again with the helpers here, so the tests compare
 * pixels and do not depend on how the PNG was compressed.
 */
#include "commands/board_files.hpp"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "app_fixture.hpp"
#include "lib/dispatcher.hpp"

namespace {

namespace fs = std::filesystem;
using shell::Json;

using fake::program_builder;

using fake::fail;
using fake::ok;

// A missing file reads as an empty string, so callers compare with text that is not empty.
std::string read_text(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Returns the permission bits with setuid, setgid and sticky; the mask drops the file type. lstat
// describes a link itself, not its target. If it fails, the test is marked as failed and the
// zeroed struct gives 0.
mode_t mode_of(const fs::path& p) {
  struct stat st {};
  EXPECT_EQ(::lstat(p.c_str(), &st), 0) << p;
  return st.st_mode & 07777;
}

// Gathers six bits per character and gives out a byte whenever eight are waiting. For "Zm8=", Z
// and m make 12 bits, which give 'f' and leave 4; the 8 makes that 10, which give 'o' and leave 2;
// '=' ends the loop. The input must hold only the standard alphabet and padding, without line
// breaks.
std::vector<uint8_t> base64_decode(const std::string& text) {
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::vector<uint8_t> out;
  uint32_t bits = 0;
  int count = 0;
  for (const char c : text) {
    if (c == '=') break;
    // Bytes already given out stay in the upper bits and are shifted off the top in time. Fewer
    // than eight bits are waiting here, so 32 bits are enough for text of any length.
    bits = (bits << 6) | static_cast<uint32_t>(alphabet.find(c));
    count += 6;
    if (count >= 8) {
      count -= 8;
      out.push_back(static_cast<uint8_t>((bits >> count) & 0xff));
    }
  }
  return out;
}

// Decodes a PNG into RGBA pixels, or nothing when it is not a valid PNG.
std::optional<shell::RgbaPixels> decode_png(const std::vector<uint8_t>& png) {
  png_image image{};
  // libpng refuses the image unless the version is set before the read begins.
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&image, png.data(), png.size()) == 0) return std::nullopt;
  // Asks for 8-bit RGBA whatever the file stores. It has to come before PNG_IMAGE_SIZE, which
  // works out the buffer size from this format.
  image.format = PNG_FORMAT_RGBA;
  shell::RgbaPixels out{image.width, image.height, {}};
  out.data.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, out.data.data(), 0, nullptr) == 0) {
    png_image_free(&image);
    return std::nullopt;
  }
  return out;
}

// ---- check_paths_exist -----------------------------------------------------

TEST(CheckPathsExist, OneMemberPerDistinctPath) {
  fake::AppFixture f(program_builder());
  fake::TempDir d;
  const std::string file = (d.path() / "file.txt").string();
  const std::string dir = (d.path() / "folder").string();
  const std::string missing = (d.path() / "missing").string();
  const std::string dangling = (d.path() / "dangling").string();
  { std::ofstream(file) << "x"; }
  fs::create_directory(dir);
  // The link exists but its target is never made, so it must be reported as false: the check
  // follows links.
  fs::create_symlink(missing, dangling);

  // Seven paths go in and five members come out, because file and dir are each given twice and
  // share one key.
  const auto r = f.call("main", "check_paths_exist",
                        {{"paths", Json::array({file, dir, missing, dangling, "", file, dir})}});
  EXPECT_EQ(r.envelope,
            ok(Json{{file, true}, {dir, true}, {missing, false}, {dangling, false}, {"", false}}));
  EXPECT_EQ(f.call("main", "check_paths_exist", {{"paths", Json::array()}}).envelope,
            ok(Json::object()));
}

// ---- copy_file_to_clipboard ------------------------------------------------

TEST(CopyFileToClipboard, AMissingPathIsRefusedWithThePathAsGiven) {
  fake::AppFixture f(program_builder());
  for (const std::string path : {"/no/such/file.txt", "", "relative/missing"}) {
    EXPECT_EQ(f.call("main", "copy_file_to_clipboard", {{"path", path}}).envelope,
              fail("File or folder does not exist: " + path));
  }
  // The refusal comes before the clipboard is touched, so what the user copied earlier stays
  // there.
  EXPECT_TRUE(f.platform->clipboard_fake.file_uris.empty());
}

TEST(CopyFileToClipboard, TheCanonicalPathReachesTheClipboardAsAFileUri) {
  fake::AppFixture f(program_builder());
  fake::TempDir d;
  // The temporary folder may itself lie behind a link. The command resolves links, so the expected
  // addresses must start from the resolved path too.
  const fs::path root = fs::canonical(d.path());
  fs::create_directories(root / "My Files" / "sub");
  const fs::path file = root / "My Files" / "Résumé #1.txt";
  { std::ofstream(file) << "x"; }
  fs::create_symlink(file, root / "link.txt");
  const std::string folder_uri = "file://" + root.string() + "/My%20Files";
  // Escapes are made per UTF-8 byte: é is C3 A9 and becomes %C3%A9, the space becomes %20 and '#'
  // becomes %23. The root goes in unescaped, so its path must need no escaping.
  const std::string file_uri = folder_uri + "/R%C3%A9sum%C3%A9%20%231.txt";

  struct Case {
    std::string path;
    std::string uri;
  };
  const Case cases[] = {
      {file.string(), file_uri},
      {(root / "My Files" / "sub" / ".." / "Résumé #1.txt").string(), file_uri},
      {(root / "link.txt").string(), file_uri},  // the link's target
      {(root / "My Files").string() + "/", folder_uri},
  };
  for (const auto& c : cases) {
    // The fake keeps one list of addresses per call, so it is emptied to compare this case's call
    // alone.
    f.platform->clipboard_fake.file_uris.clear();
    EXPECT_EQ(f.call("main", "copy_file_to_clipboard", {{"path", c.path}}).envelope, ok(nullptr))
        << c.path;
    EXPECT_EQ(f.platform->clipboard_fake.file_uris, std::vector<std::vector<std::string>>{{c.uri}})
        << c.path;
  }

  f.platform->clipboard_fake.fail = "Failed to set clipboard data";
  EXPECT_EQ(f.call("main", "copy_file_to_clipboard", {{"path", file.string()}}).envelope,
            fail("Failed to set clipboard data"));
}

// ---- get_app_icon ------------------------------------------------------------

TEST(GetAppIcon, AnswersAPngDataUrlOfTheIcon) {
  fake::AppFixture f(program_builder());
  // Two pixels, one half transparent: the alpha is kept as it is.
  f.platform->icons_fake.icons["/usr/bin/tool"] = {2, 1, {255, 0, 0, 255, 0, 0, 255, 128}};
  // An icon without any alpha comes out opaque.
  f.platform->icons_fake.icons["/opaque"] = {1, 2, {1, 2, 3, 0, 4, 5, 6, 0}};

  struct Case {
    std::string path;
    std::vector<uint8_t> pixels;
  };
  for (const auto& c : {Case{"/usr/bin/tool", {255, 0, 0, 255, 0, 0, 255, 128}},
                        Case{"/opaque", {1, 2, 3, 255, 4, 5, 6, 255}}}) {
    const auto r = f.call("main", "get_app_icon", {{"path", c.path}}).envelope;
    ASSERT_EQ(r["ok"], true) << r.dump();
    const std::string url = r["value"];
    const std::string prefix = "data:image/png;base64,";
    // rfind from position 0 can match only at the start, so this is a prefix test. It must hold
    // before the prefix is cut off below.
    ASSERT_EQ(url.rfind(prefix, 0), 0u) << url;
    const auto image = decode_png(base64_decode(url.substr(prefix.size())));
    ASSERT_TRUE(image.has_value()) << url;
    EXPECT_EQ(image->data, c.pixels) << c.path;
  }
  // The desktop is asked for the program's icon size, yet the 2 by 1 icon it answers with is
  // encoded at its own size.
  EXPECT_EQ(f.platform->icons_fake.requests.front(),
            (std::pair<std::string, uint32_t>{"/usr/bin/tool", lmx::kAppIconSize}));
}

TEST(GetAppIcon, FailuresGiveTheirTexts) {
  fake::AppFixture f(program_builder());
  // A 4 by 4 RGBA image needs 64 bytes and this one has 63, so encoding it would read past the
  // end.
  f.platform->icons_fake.icons["/short"] = {4, 4, std::vector<uint8_t>(4 * 4 * 4 - 1, 255)};
  // No pixels and no bytes agree with each other, but PNG does not allow a width or height of
  // zero.
  f.platform->icons_fake.icons["/empty"] = {0, 0, {}};
  const std::pair<std::string, std::string> cases[] = {
      {"/nowhere/x.bin", "Failed to get icon for path: /nowhere/x.bin"},
      {"", "Failed to get icon for path: "},
      {"/short", "Failed to create image from raw buffer"},
      {"/empty", "Failed to create image from raw buffer"},
  };
  for (const auto& [path, text] : cases) {
    EXPECT_EQ(f.call("main", "get_app_icon", {{"path", path}}).envelope, fail(text)) << path;
  }
}

// The desktop reads some files to find their icon: a FIFO would hold the
// main loop for ever, so special files get no icon.
TEST(GetAppIcon, AFifoIsNeverHandedToTheDesktop) {
  fake::AppFixture f(program_builder());
  fake::TempDir d;
  const auto fifo = (d.path() / "pipe.desktop").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // An icon is registered for the pipe, so asking for it would succeed. The failure therefore
  // shows that the file's kind was checked first.
  f.platform->icons_fake.icons[fifo] = {1, 1, {1, 2, 3, 4}};
  EXPECT_EQ(f.call("main", "get_app_icon", {{"path", fifo}}).envelope,
            fail("Failed to get icon for path: " + fifo));
  EXPECT_TRUE(f.platform->icons_fake.requests.empty());
}

TEST(Base64, EncodesTheStandardVectors) {
  // Lengths one to six cover each padding form twice. The last case has bytes above 127 and
  // reaches '/', the final character of the alphabet: its sextets are 63, 63, 59 and 61.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {"\xff\xfe\xfd", "//79"},
  };
  for (const auto& [in, out] : cases) {
    const std::vector<uint8_t> bytes(in.begin(), in.end());
    EXPECT_EQ(lmx::base64_encode(bytes), out) << in;
  }
}

// ---- open_in_notepad -------------------------------------------------------------

struct NoteFixture {
  // Must stay the first member: target and folder are initialised from dir.path(), and members are
  // initialised in the order they are declared.
  fake::TempDir dir;
  fake::Opener opener;
  lmx::NoteTarget target{dir.path(), 1700000000};
  // This is only the path. The folder does not exist until a test or the first hand-off makes it.
  fs::path folder = lmx::note_folder(dir.path());

  // Reads target anew on each call, so a test can move the time between two notes by changing
  // target.seconds.
  shell::Result<Json> hand_off(const std::optional<std::string>& title, const std::string& text) {
    return lmx::open_in_notepad(title, text, target, opener);
  }
};

TEST(OpenInNotepad, WritesAReadOnlyNoteAndOpensIt) {
  struct Case {
    std::optional<std::string> title;
    std::string file;
  };
  // The name is LMX_<title>_<seconds>.txt, with "Note" when there is no title. Letters and digits
  // of any script shown here and the hyphen stay; each other character becomes one underscore. So
  // "../../etc/passwd" starts with six underscores after "LMX_", and an empty title leaves two
  // underscores side by side.
  const Case cases[] = {
      {std::nullopt, "LMX_Note_1700000000.txt"},
      {"Meeting notes: 2024/5", "LMX_Meeting_notes__2024_5_1700000000.txt"},
      {"", "LMX__1700000000.txt"},
      {"会議メモ-٣", "LMX_会議メモ-٣_1700000000.txt"},
      // Separators and dots never reach the file name: the note stays in its folder.
      {"../../etc/passwd", "LMX_______etc_passwd_1700000000.txt"},
      {"/", "LMX___1700000000.txt"},
      {"..", "LMX____1700000000.txt"},
      {std::string("a\0b", 3), "LMX_a_b_1700000000.txt"},
  };
  for (const auto& c : cases) {
    NoteFixture n;
    const std::string text = "line one\nzweite Zeile ✓\n";
    auto r = n.hand_off(c.title, text);
    ASSERT_TRUE(r.ok()) << c.file << ": " << r.error();
    EXPECT_EQ(*r, Json(nullptr));
    const fs::path note = n.folder / c.file;
    EXPECT_EQ(read_text(note), text) << c.file;
    EXPECT_EQ(mode_of(note), 0400u) << c.file;
    EXPECT_EQ(mode_of(n.folder), 0700u);
    EXPECT_EQ(n.opener.calls, std::vector<std::string>{"editor " + note.string()});
    // Exactly one regular file shows that no temporary file is left beside the note.
    size_t entries = 0;
    for (const auto& e : fs::directory_iterator(n.folder)) entries += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(entries, 1u) << c.file;
  }
}

TEST(OpenInNotepad, TheSameTitleInTheSameSecondDoesNotReplaceTheFirstNote) {
  NoteFixture n;
  ASSERT_TRUE(n.hand_off("Todo", "first").ok());
  auto second = n.hand_off("Todo", "second");
  ASSERT_FALSE(second.ok());
  EXPECT_EQ(second.error(), "Permission denied");
  EXPECT_EQ(read_text(n.folder / "LMX_Todo_1700000000.txt"), "first");
  EXPECT_EQ(n.opener.calls.size(), 1u);  // no editor for the failed one

  // One second later the name differs, so the same title can be written again.
  n.target.seconds += 1;
  EXPECT_TRUE(n.hand_off("Todo", "second").ok());
  EXPECT_EQ(read_text(n.folder / "LMX_Todo_1700000001.txt"), "second");
}

TEST(OpenInNotepad, TheFolderIsPrivateAndLinksAreNotFollowed) {
  {
    // A folder that others may enter is closed to them first.
    NoteFixture n;
    // The mode create_directory gives depends on the umask, so chmod sets it outright.
    fs::create_directory(n.folder);
    ::chmod(n.folder.c_str(), 0755);
    ASSERT_TRUE(n.hand_off("x", "y").ok());
    EXPECT_EQ(mode_of(n.folder), 0700u);
  }
  {
    // A link planted at the note's name is not followed.
    NoteFixture n;
    fs::create_directory(n.folder);
    const fs::path victim = n.dir.path() / "victim.txt";
    { std::ofstream(victim) << "keep"; }
    // This is exactly the name hand_off("x", ...) builds from the fixture's fixed time; any other
    // name would leave the link untested.
    fs::create_symlink(victim, n.folder / "LMX_x_1700000000.txt");
    auto r = n.hand_off("x", "overwrite");
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(read_text(victim), "keep");
    EXPECT_TRUE(n.opener.calls.empty());
  }
  {
    // A link in place of the folder is refused.
    NoteFixture n;
    const fs::path elsewhere = n.dir.path() / "elsewhere";
    fs::create_directory(elsewhere);
    fs::create_directory_symlink(elsewhere, n.folder);
    ASSERT_FALSE(n.hand_off("x", "y").ok());
    // An empty target shows that nothing was written through the link before the refusal.
    EXPECT_TRUE(fs::is_empty(elsewhere));
    EXPECT_TRUE(n.opener.calls.empty());
  }
  // Giving a folder to another user takes root's rights, so this part is skipped for other users.
  if (::geteuid() == 0) {
    // A folder of another user is refused.
    NoteFixture n;
    fs::create_directory(n.folder);
    ASSERT_EQ(::chown(n.folder.c_str(), 65534, 65534), 0);
    auto r = n.hand_off("x", "y");
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), "The folder " + n.folder.string() + " belongs to another user");
    EXPECT_TRUE(fs::is_empty(n.folder));
  }
}

TEST(OpenInNotepad, AnEditorThatCannotStartIsTheError) {
  NoteFixture n;
  n.opener.fail = "No application is registered as handling this file";
  auto r = n.hand_off("x", "y");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "No application is registered as handling this file");
}

TEST(OpenInNotepad, TheCommandWritesBelowTheTemporaryFolder) {
  fake::AppFixture f(program_builder());
  fake::TempDir tmp;
  // The optional lets reset() end the override before the checks run. The fixture already exists
  // at this point, so the command has to read TMPDIR when it is called.
  std::optional<fake::ScopedEnv> tmpdir(std::in_place, "TMPDIR", tmp.path());
  const auto missing = f.call("main", "open_in_notepad", {{"text", "hello"}});
  // The second note may fall in the same second: make room for it.
  for (const auto& e : fs::directory_iterator(lmx::note_folder(tmp.path()))) fs::remove(e.path());
  // A null title must act like the absent one above: both notes are named "Note".
  const auto null_title = f.call("main", "open_in_notepad", {{"title", nullptr}, {"text", "hi"}});
  tmpdir.reset();
  EXPECT_EQ(missing.envelope, ok(nullptr));
  EXPECT_EQ(null_title.envelope, ok(nullptr));
  const auto& calls = f.platform->opener_fake.calls;
  ASSERT_EQ(calls.size(), 2u);
  const std::string folder = lmx::note_folder(tmp.path()).string();
  for (const auto& call : calls) {
    // "editor <folder>/LMX_Note_<seconds>.txt"
    const std::string prefix = "editor " + folder + "/LMX_Note_";
    ASSERT_EQ(call.rfind(prefix, 0), 0u) << call;
    const std::string rest = call.substr(prefix.size());
    // Guards the substr calls below: with fewer than four characters, size() - 4 would wrap round
    // to a huge position.
    ASSERT_GT(rest.size(), 4u) << call;
    EXPECT_EQ(rest.substr(rest.size() - 4), ".txt") << call;
    // The command uses the real clock, so only the form is checked. In "1700000000.txt" the last
    // four characters are the extension and the ten before them must be digits.
    const std::string seconds = rest.substr(0, rest.size() - 4);
    EXPECT_FALSE(seconds.empty());
    EXPECT_EQ(seconds.find_first_not_of("0123456789"), std::string::npos) << call;
  }
}

}  // namespace
