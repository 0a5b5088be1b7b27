/*
 * Looks at the clipboard, saves its picture as a PNG in a private folder, and later trashes or
 * deletes such files. Saving runs from the reader's callback through a pixel check, the PNG
 * encoder and a new file made under a free name. For removal, one shared check ties the given path
 * to the folder and then runs the actual step through the folder's descriptor. The clipboard
 * functions answer through callbacks, so the reader must live until done has been called.
 */
#include "commands/pasted_images.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>

#include "commands/file_io.hpp"
#include "commands/png.hpp"
#include "commands/trash.hpp"
#include "shell/platform.hpp"
#include "shell/text.hpp"

namespace lmx {
namespace {

namespace fs = std::filesystem;

// Numbered names tried after the plain one is taken.
constexpr int kMaxNameSuffix = 999;

using PastedFileAct = std::function<shell::Result<void>(int dir, const std::string& name)>;

// True when the text holds nothing but Unicode white space.
bool is_blank(const std::string& text) {
  // Empty text counts as blank. Ill-formed UTF-8 gives a negative c and counts as content.
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  int32_t i = 0;
  while (i < length) {
    UChar32 c = 0;
    U8_NEXT(s, i, length, c);
    if (c < 0 || u_isUWhiteSpace(c) == 0) return false;
  }
  return true;
}

shell::Json clipboard_info(const std::string& kind, shell::Json files, shell::Json text) {
  shell::Json info = shell::Json::object();
  info["content_type"] = kind;
  info["files"] = std::move(files);
  info["text"] = std::move(text);
  return info;
}

// Makes the folder when it is missing. Something else in its place (a
// file, a link) is an error.
shell::Result<void> ensure_folder(const fs::path& folder) {
  // lstat, not stat: following links would let a link to a folder pass as one.
  struct stat st {};
  if (::lstat(folder.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return {};
    return shell::err("The path " + shell::lossy_utf8(folder.string()) + " is not a folder");
  }
  std::error_code ec;
  // Missing parents get the default mode; just the last folder is made with 0700.
  fs::create_directories(folder.parent_path(), ec);
  if (ec) return shell::err(ec.message());
  // EEXIST means the entry appeared since lstat; the O_DIRECTORY and O_NOFOLLOW open in
  // save_pasted_image still turns away anything but a folder.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return shell::err(system_text(errno));
  return {};
}

// 1700000000000 gives "LMX_Paste_1700000000000.png", and with suffix 2
// "LMX_Paste_1700000000000_2.png".
std::string paste_name(int64_t ms, int suffix) {
  std::string name = "LMX_Paste_" + std::to_string(ms);
  if (suffix > 0) name += "_" + std::to_string(suffix);
  return name + ".png";
}

// Creates a new file in the folder `dir` under the first free name, never
// through a link; gives its descriptor and name.
shell::Result<std::pair<int, std::string>> create_new_file(int dir, int64_t ms) {
  for (int suffix = 0; suffix <= kMaxNameSuffix; ++suffix) {
    std::string name = paste_name(ms, suffix);
    // O_EXCL joins the test and the creation in one step, so a file that appears meanwhile isn't
    // overwritten; a taken name just moves on to the next suffix, up to 999.
    const int fd = ::openat(dir, name.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd >= 0) return std::pair{fd, std::move(name)};
    if (errno != EEXIST) return shell::err(system_text(errno));
  }
  return shell::err(system_text(EEXIST));
}

// Runs `act` on the file `path` names when it is a regular file directly
// inside the pasted-images folder: the folder is opened as itself (no link),
// the path's parent (links above it resolved) must be that very folder, and
// the entry is looked at again through the folder's descriptor, which `act`
// then works through; so a folder swapped for a link meanwhile is never
// followed. A path that is not there is already gone (null); anything else
// is refused and left as it is.
shell::Result<shell::Json> act_on_pasted_file(const fs::path& folder, const std::string& path,
                                              const std::string& refusal, const PastedFileAct& act,
                                              const std::function<void()>& after_check) {
  // The system calls below would stop at a NUL and check a shorter path than the one given.
  if (path.find('\0') != std::string::npos) return shell::err(refusal);
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return shell::Json(nullptr);
  const fs::path p(path);
  const std::string name = p.filename().string();
  // st comes from lstat, so a link is refused here even when it leads to a regular file. The name
  // must be a plain entry because it is used relative to the folder below.
  if (!p.is_absolute() || !S_ISREG(st.st_mode) || name.empty() || name == "." || name == "..") {
    return shell::err(refusal);
  }
  const Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat dir_st {};
  struct stat parent_st {};
  // Device and inode together identify a folder whatever the spelling, so a parent reached through
  // a link higher up still matches while a subfolder doesn't.
  if (dir.get() < 0 || ::fstat(dir.get(), &dir_st) != 0 ||
      ::stat(p.parent_path().c_str(), &parent_st) != 0 || dir_st.st_dev != parent_st.st_dev ||
      dir_st.st_ino != parent_st.st_ino) {
    return shell::err(refusal);
  }
  // This second look fills st anew, from the entry in the opened folder. ENOENT means it went away
  // since the first look, which counts as done.
  if (::fstatat(dir.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno == ENOENT) return shell::Json(nullptr);
    return shell::err(system_text(errno));
  }
  if (!S_ISREG(st.st_mode)) return shell::err(refusal);
  // Runs between the checks and the act; an empty function is skipped.
  if (after_check) after_check();
  if (auto r = act(dir.get(), name); !r) return shell::err(r.error());
  return shell::Json(nullptr);
}

}  // namespace

fs::path pasted_images_folder(const fs::path& roaming) { return roaming / "pasted_images"; }

void inspect_clipboard(shell::ClipboardReader& reader,
                       const std::function<void(shell::Result<shell::Json>)>& done) {
  // Files win over a picture, and a picture over text: each question is asked just when the one
  // before found nothing. done is copied into each callback, as this function may have returned by
  // then.
  reader.file_paths([&reader, done](shell::Result<std::vector<std::string>> paths) {
    if (!paths) {
      done(shell::err(paths.error()));
      return;
    }
    if (!paths->empty()) {
      done(clipboard_info("files", shell::Json(*paths), nullptr));
      return;
    }
    reader.has_picture([&reader, done](const shell::Result<bool>& picture) {
      if (!picture) {
        done(shell::err(picture.error()));
        return;
      }
      if (*picture) {
        done(clipboard_info("image", nullptr, nullptr));
        return;
      }
      reader.text([done](shell::Result<std::optional<std::string>> text) {
        if (!text) {
          done(shell::err(text.error()));
        } else if (*text && !is_blank(**text)) {
          done(clipboard_info("text", nullptr, std::move(**text)));
        } else {
          done(clipboard_info("empty", nullptr, nullptr));
        }
      });
    });
  });
}

shell::Result<shell::RgbaPixels> pack_rgba(const shell::PixelRows& picture) {
  const uint64_t w = picture.width;
  const uint64_t h = picture.height;
  const uint64_t channels = picture.channels;
  // Zero height must be caught before h - 1, which would wrap. The last row needs no padding: 2 by
  // 2 RGB with stride 8 needs 1 * 8 + 2 * 3 = 14 bytes, not 16.
  if (w == 0 || h == 0 || !shell::PictureLimits{}.fits(w, h) || (channels != 3 && channels != 4) ||
      picture.stride < w * channels ||
      picture.data.size() < (h - 1) * uint64_t{picture.stride} + w * channels) {
    return shell::err(kImageBufferError);
  }
  shell::RgbaPixels out;
  out.width = picture.width;
  out.height = picture.height;
  out.data.resize(w * h * 4);
  for (uint64_t y = 0; y < h; ++y) {
    // Source rows advance by stride, which may include padding; target rows are packed at w * 4.
    const uint8_t* row = picture.data.data() + y * picture.stride;
    uint8_t* dst = out.data.data() + y * w * 4;
    for (uint64_t x = 0; x < w; ++x) {
      const uint8_t* px = row + x * channels;
      dst[x * 4] = px[0];
      dst[x * 4 + 1] = px[1];
      dst[x * 4 + 2] = px[2];
      dst[x * 4 + 3] = channels == 4 ? px[3] : 255;
    }
  }
  return out;
}

shell::Result<shell::Json> save_pasted_image(const fs::path& folder,
                                             const shell::PixelRows& picture, int64_t ms) {
  if (auto made = ensure_folder(folder); !made) return shell::err(made.error());
  const uint64_t w = picture.width;
  const uint64_t h = picture.height;
  // Tight RGBA rows (as the clipboard's decoder gives them) are encoded as
  // they are, without a copy.
  const bool tight = w > 0 && h > 0 && shell::PictureLimits{}.fits(w, h) && picture.channels == 4 &&
                     picture.stride == w * 4 && picture.data.size() == w * h * 4;
  // Starts as an error just to have a value; both branches below replace it or return.
  shell::Result<std::vector<uint8_t>> png = shell::err(kImageBufferError);
  if (tight) {
    png = encode_png(picture.data, picture.width, picture.height);
  } else {
    auto pixels = pack_rgba(picture);
    if (!pixels) return shell::err(pixels.error());
    png = encode_png(pixels->data, pixels->width, pixels->height);
  }
  if (!png) return shell::err(png.error());

  const Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (dir.get() < 0) return shell::err(system_text(errno));
  // A time before 1970 counts as 0, which keeps a minus sign out of the name.
  auto created = create_new_file(dir.get(), ms < 0 ? 0 : ms);
  if (!created) return shell::err(created.error());
  Fd file(created->first);
  const std::string& name = created->second;
  auto written = write_all(
      file.get(), std::string_view(reinterpret_cast<const char*>(png->data()), png->size()));
  int close_error = 0;
  // errno is kept at once because unlinkat below may change it. release() comes first so that the
  // destructor doesn't close the same number again.
  if (::close(file.release()) != 0) close_error = errno;
  if (!written || close_error != 0) {
    // No half-written picture stays behind.
    ::unlinkat(dir.get(), name.c_str(), 0);
    return shell::err(written ? system_text(close_error) : written.error());
  }
  return shell::Json(shell::lossy_utf8((folder / name).string()));
}

void save_clipboard_image(shell::ClipboardReader& reader, const fs::path& folder,
                          const std::function<int64_t()>& now_ms,
                          const std::function<void(shell::ClipboardProgress)>& progress,
                          const std::function<void(shell::Result<shell::Json>)>& done) {
  // Saved away from the main loop, with the reader's decoding.
  auto keep = [folder, now_ms](const shell::PixelRows& picture) -> shell::Result<std::string> {
    // The time is read here, when the picture is ready, not when the command started. Success
    // gives a JSON string with the path, so the conversion below holds.
    auto saved = save_pasted_image(folder, picture, now_ms());
    if (!saved) return shell::err(saved.error());
    return saved->get<std::string>();
  };
  reader.picture(std::move(keep), progress, [done](shell::Result<std::optional<std::string>> path) {
    if (!path) {
      done(shell::err(path.error()));
    } else if (!*path) {
      // The reader gave neither a path nor an error: the answer is null.
      done(shell::Json(nullptr));
    } else {
      done(shell::Json(std::move(**path)));
    }
  });
}

shell::Result<shell::Json> trash_pasted_image(const fs::path& folder, const std::string& path,
                                              const fs::path& trash, int64_t unix_seconds,
                                              const std::function<void()>& after_check) {
  const std::string refusal =
      "Refused to move " + shell::lossy_utf8(path) + " to the trash: not a pasted image file";
  // The act runs before this call returns, so capturing by reference holds.
  return act_on_pasted_file(
      folder, path, refusal,
      [&](int dir, const std::string& name) {
        return move_entry_to_trash(dir, name, folder, trash, unix_seconds);
      },
      after_check);
}

shell::Result<shell::Json> delete_pasted_image(const fs::path& folder, const std::string& path,
                                               const std::function<void()>& after_check) {
  const std::string refusal =
      "Refused to remove " + shell::lossy_utf8(path) + ": not a pasted image file";
  return act_on_pasted_file(
      folder, path, refusal,
      [](int dir, const std::string& name) -> shell::Result<void> {
        // Flag 0 removes a file name, not a directory; a link would be removed itself, not its
        // target.
        if (::unlinkat(dir, name.c_str(), 0) != 0) return shell::err(system_text(errno));
        return {};
      },
      after_check);
}

// Answers null whatever the outcome: a folder that can't be made or opened is passed over.
shell::Json open_pasted_images_dir(const fs::path& folder, shell::Opener& opener) {
  (void)ensure_folder(folder);
  (void)opener.open_path(folder.string());
  return shell::Json(nullptr);
}

shell::Json paste_progress_json(const shell::ClipboardProgress& progress) {
  return shell::Json{
      {"received", progress.received}, {"total", progress.total}, {"saving", progress.saving}};
}

int64_t unix_millis_now() {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count();
  return ms < 0 ? 0 : static_cast<int64_t>(ms);
}

}  // namespace lmx
