#pragma once

// A picture decoded as its bytes come in, with the system's picture
// decoders. The size its header claims is checked against the limits
// before any pixel is decoded; a picture over them is not decoded at all.

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "shell/clipboard.hpp"

namespace shell::gtk {

class PictureStreamDecoder {
 public:
  // `format`: the picture's MIME type; an unknown one lets the decoders
  // tell it from the bytes.
  PictureStreamDecoder(const std::string& format, const PictureLimits& limits);
  PictureStreamDecoder(const PictureStreamDecoder&) = delete;
  PictureStreamDecoder& operator=(const PictureStreamDecoder&) = delete;
  ~PictureStreamDecoder();

  // False once the picture cannot be read or is over the limits.
  bool write(std::string_view bytes);

  // The size the header claimed, when it is over the limits.
  [[nodiscard]] const std::optional<OversizedPicture>& over() const { return check_.over; }

  // The picture as tight RGBA rows, once all of it came; the decoder's
  // memory goes with it.
  std::optional<PixelRows> finish();

  struct SizeCheck {
    PictureLimits limits;
    std::optional<OversizedPicture> over;
  };

 private:
  struct Unref {
    void operator()(gpointer p) const {
      if (p != nullptr) g_object_unref(p);
    }
  };
  bool close();

  std::unique_ptr<GdkPixbufLoader, Unref> loader_;
  SizeCheck check_;
  bool ok_ = true;
  bool closed_ = false;
};

}  // namespace shell::gtk
