/*
 * Turns arbitrary bytes into well-formed UTF-8 and shortens long texts. The decoder
 * sequence_length alone judges validity, and the repairing and checking loops advance by its
 * answer. Shortening picks a cut on the raw bytes first and repairs the kept pieces afterwards.
 */
#include "shell/text.hpp"

#include <algorithm>
#include <cstdint>

namespace shell {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool continuation(uint8_t b) { return (b & 0xC0) == 0x80; }

// The length of the well-formed sequence starting at `s[i]`, or 0.
size_t sequence_length(std::string_view s, size_t i) {
  const auto b0 = static_cast<uint8_t>(s[i]);
  if (b0 < 0x80) return 1;
  size_t n = 0;
  uint8_t lo = 0x80;  // bounds of the second byte (Unicode table 3-7)
  uint8_t hi = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    n = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    n = 3;
    // The narrowed bounds refuse overlong forms (E0, F0), surrogates (ED) and values above
    // U+10FFFF (F4): ED A0 80 fails because A0 is above 9F.
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    n = 4;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  // Must come before the reads below; a sequence cut off by the end counts as malformed.
  if (i + n > s.size()) return 0;
  const auto b1 = static_cast<uint8_t>(s[i + 1]);
  if (b1 < lo || b1 > hi) return 0;
  for (size_t k = 2; k < n; ++k) {
    if (!continuation(static_cast<uint8_t>(s[i + k]))) return 0;
  }
  return n;
}

// The largest cut point at most `at` that does not split a character (a
// cut inside a bad sequence is fine: it is replaced anyway).
size_t boundary_before(std::string_view s, size_t at) {
  size_t cut = std::min(at, s.size());
  // Three steps back are enough, as a character has at most three continuation bytes. For E2 82 AC
  // and `at` 2, the cut moves to 0.
  for (int back = 0;
       back < 3 && cut > 0 && cut < s.size() && continuation(static_cast<uint8_t>(s[cut]));
       ++back) {
    --cut;
  }
  return cut;
}

constexpr std::string_view kEllipsis = "\u2026";

}  // namespace

std::string lossy_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  size_t i = 0;
  while (i < bytes.size()) {
    const size_t n = sequence_length(bytes, i);
    if (n == 0) {
      out += kReplacement;
      // Skips a single byte, so a good character right after a bad one survives: FF 41 becomes
      // U+FFFD and `A`.
      ++i;
    } else {
      out.append(bytes.substr(i, n));
      i += n;
    }
  }
  return out;
}

bool is_valid_utf8(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size();) {
    const size_t n = sequence_length(bytes, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

// The limit counts input bytes kept; the ellipsis and any replacement characters come on top.
std::string text_excerpt(std::string_view text, size_t max_bytes) {
  if (text.size() <= max_bytes) return lossy_utf8(text);
  return lossy_utf8(text.substr(0, boundary_before(text, max_bytes))) + std::string(kEllipsis);
}

std::string bounded_message(std::string_view message, size_t max_bytes) {
  if (message.size() <= max_bytes) return lossy_utf8(message);
  // Keeps both ends: with a limit of 100, a 300-byte message keeps about its first 75 bytes and
  // its last 25. The tail then starts later if it would open inside a character.
  const size_t tail = max_bytes / 4;
  size_t from = message.size() - tail;
  while (from < message.size() && continuation(static_cast<uint8_t>(message[from]))) ++from;
  return text_excerpt(message, max_bytes - tail) + lossy_utf8(message.substr(from));
}

}  // namespace shell
