/*
 * Gives the page icons and existence checks for paths, and hands files to the clipboard and notes
 * to a text editor. Results go back as JSON, failures as an error text. A note takes the longest
 * way: its title is cleaned, the user's private folder is opened, the file is written through that
 * folder's descriptor, and after that its path goes to the editor. The encoding and naming helpers
 * keep no state; the time and the temporary folder come in through the note target.
 */
#include "commands/board_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <utility>

#include "commands/file_io.hpp"
#include "commands/png.hpp"
#include "shell/text.hpp"

namespace lmx {
namespace {

namespace fs = std::filesystem;

// The path as the system sees it; a path with a NUL in it names nothing.
bool has_nul(const std::string& path) { return path.find('\0') != std::string::npos; }

// A FIFO, socket or device: reading one (as the desktop does for some
// icons) may wait for ever.
bool is_special_file(const std::string& path) {
  // stat follows links, so a link to a FIFO counts too. A path that can't be read gives false here
  // and is left to the icon lookup.
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

bool metadata_readable(const std::string& path) {
  struct stat st {};
  // The NUL test comes first because c_str() is read only up to the NUL: "a", NUL, "b" would be
  // looked up as "a".
  return !has_nul(path) && ::stat(path.c_str(), &st) == 0;
}

// Opens (creating it when needed) the user's private note folder. A link in
// its place, or a folder of another user, is refused; a folder that others
// can enter is closed to them.
shell::Result<int> open_note_folder(const fs::path& folder) {
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return shell::err(system_text(errno));
  Fd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (fd.get() < 0) return shell::err(system_text(errno));
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return shell::err(system_text(errno));
  if (st.st_uid != ::geteuid()) {
    return shell::err("The folder " + folder.string() + " belongs to another user");
  }
  // A folder found at 0755 is set back to 0700; 07777 also covers the setuid, setgid and sticky
  // bits.
  if ((st.st_mode & 07777) != 0700 && ::fchmod(fd.get(), 0700) != 0) {
    return shell::err(system_text(errno));
  }
  // Ownership goes to the caller; without release() the destructor would close the descriptor on
  // return.
  return fd.release();
}

// Writes the note file `name` inside the folder `dir` and makes it
// read-only. A read-only file of that name (an earlier note of the same
// second) is not replaced; a link of that name is not followed.
shell::Result<void> write_note(int dir, const std::string& name, const std::string& text) {
  struct stat st {};
  // Tested before opening because root may write to a read-only file, and O_TRUNC would then empty
  // the earlier note.
  if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
      (st.st_mode & S_IWUSR) == 0) {
    return shell::err(system_text(EACCES));
  }
  // O_NONBLOCK keeps the open from waiting for a reader when the name is a FIFO; the S_ISREG test
  // below then turns away what isn't a regular file.
  Fd fd(::openat(dir, name.c_str(),
                 O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                 0600));
  if (fd.get() < 0) return shell::err(system_text(errno));
  if (::fstat(fd.get(), &st) != 0) return shell::err(system_text(errno));
  if (!S_ISREG(st.st_mode)) return shell::err(system_text(EINVAL));
  if (auto w = write_all(fd.get(), text); !w) return w;
  // Read-only from now on; the other mode bits stay. A failure here does
  // not matter to the hand-off.
  (void)::fchmod(fd.get(), st.st_mode & 07777 & ~static_cast<mode_t>(0222));
  // Closed by hand so that an error at closing is reported; release() keeps the destructor from
  // closing it twice.
  if (::close(fd.release()) != 0) return shell::err(system_text(errno));
  return {};
}

}  // namespace

std::string base64_encode(std::span<const uint8_t> bytes) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Four characters for each started group of three bytes: 4 bytes give (4 + 2) / 3 * 4 = 8.
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    // Three bytes become four 6-bit indexes: "Man" is 0x4D616E, which gives 19, 22, 5, 46 and so
    // "TWFu".
    const uint32_t v = (uint32_t{bytes[i]} << 16) | (uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  // One or two bytes remain, filled up with zero bits: "M" gives 19 and 16, so "TQ==", while two
  // bytes end in a single "=".
  if (const size_t rest = bytes.size() - i; rest > 0) {
    uint32_t v = uint32_t{bytes[i]} << 16;
    if (rest == 2) v |= uint32_t{bytes[i + 1]} << 8;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::string file_uri(std::string_view absolute_path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out = "file://";
  for (const char ch : absolute_path) {
    // char may be signed: a byte such as 0xC3 would be negative and c >> 4 would index outside
    // kHex. This way "é" becomes "%C3%A9".
    const auto c = static_cast<unsigned char>(ch);
    const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
    if (keep) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string sanitize_note_title(std::string_view title) {
  std::string out;
  const auto* s = reinterpret_cast<const uint8_t*>(title.data());
  const auto length = static_cast<int32_t>(title.size());
  int32_t i = 0;
  while (i < length) {
    const int32_t start = i;
    UChar32 c = 0;
    // Moves i past one character; c is negative for ill-formed bytes, which therefore end up as
    // "_".
    U8_NEXT(s, i, length, c);
    const int8_t type = c < 0 ? static_cast<int8_t>(U_UNASSIGNED) : u_charType(c);
    const bool keep = c == '-' || (c >= 0 && (u_hasBinaryProperty(c, UCHAR_ALPHABETIC) != 0 ||
                                              type == U_DECIMAL_DIGIT_NUMBER ||
                                              type == U_LETTER_NUMBER || type == U_OTHER_NUMBER));
    if (keep) {
      out.append(title.substr(static_cast<size_t>(start), static_cast<size_t>(i - start)));
    } else {
      out += '_';
    }
  }
  return out;
}

fs::path note_folder(const fs::path& temp_root) {
  return temp_root / ("lmx-" + std::to_string(::geteuid()));
}

fs::path user_temp_folder() {
  std::error_code ec;
  fs::path p = fs::temp_directory_path(ec);
  return ec ? fs::path("/tmp") : p;
}

int64_t unix_seconds_now() {
  const auto s = std::chrono::duration_cast<std::chrono::seconds>(
                     std::chrono::system_clock::now().time_since_epoch())
                     .count();
  return s < 0 ? 0 : static_cast<int64_t>(s);
}

shell::Result<shell::Json> get_app_icon(const std::string& path, shell::FileIcons& icons) {
  const std::string failed = "Failed to get icon for path: " + shell::text_excerpt(path);
  if (path.empty() || has_nul(path) || is_special_file(path)) return shell::err(failed);
  auto icon = icons.icon(path, kAppIconSize);
  if (!icon) return shell::err(failed);
  // Computed in 64 bits so that large sizes don't wrap early; a 48 by 48 icon needs 9216 bytes.
  // Bytes past that are dropped by the copy below.
  const uint64_t needed = uint64_t{icon->width} * icon->height * 4;
  if (needed == 0 || icon->data.size() < needed) {
    return shell::err("Failed to create image from raw buffer");
  }
  std::vector<uint8_t> rgba(icon->data.begin(),
                            icon->data.begin() + static_cast<std::ptrdiff_t>(needed));
  // An icon without any alpha would come out invisible: make it opaque.
  bool has_alpha = false;
  for (size_t i = 3; i < rgba.size(); i += 4) has_alpha = has_alpha || rgba[i] != 0;
  if (!has_alpha) {
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  }
  auto png = encode_png(rgba, icon->width, icon->height);
  if (!png) return shell::err(png.error());
  return shell::Json("data:image/png;base64," + base64_encode(*png));
}

shell::Json check_paths_exist(const std::vector<std::string>& paths) {
  shell::Json out = shell::Json::object();
  for (const auto& p : paths) out[p] = metadata_readable(p);
  return out;
}

shell::Result<shell::Json> copy_file_to_clipboard(const std::string& path,
                                                  shell::ClipboardWriter& clipboard) {
  if (!metadata_readable(path))
    return shell::err("File or folder does not exist: " + shell::text_excerpt(path));
  std::error_code ec;
  // Resolves links and "..", so a link puts its target on the clipboard. Should that fail, the
  // path is just made absolute; each call sets ec anew, so the last test sees the latest attempt.
  fs::path target = fs::canonical(path, ec);
  if (ec) target = fs::absolute(path, ec);
  if (ec) target = path;
  auto r = clipboard.set_file_uris({file_uri(target.string())});
  if (!r) return shell::err(r.error());
  return shell::Json(nullptr);
}

shell::Result<shell::Json> open_in_notepad(const std::optional<std::string>& title,
                                           const std::string& text, const NoteTarget& target,
                                           shell::Opener& opener) {
  // Title "a/b" at second 1700000000 gives "LMX_a_b_1700000000.txt".
  const std::string name = "LMX_" + sanitize_note_title(title.value_or("Note")) + "_" +
                           std::to_string(target.seconds) + ".txt";
  const fs::path folder = note_folder(target.temp_root);
  auto dir = open_note_folder(folder);
  if (!dir) return shell::err(dir.error());
  const Fd dir_fd(*dir);
  if (auto w = write_note(dir_fd.get(), name, text); !w) return shell::err(w.error());
  auto opened = opener.open_in_text_editor((folder / name).string());
  if (!opened) return shell::err(opened.error());
  return shell::Json(nullptr);
}

}  // namespace lmx
