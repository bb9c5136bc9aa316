/*
 * Decodes a file's bytes into UTF-16 text. DecodeFile picks the decoder by the leading mark and
 * drops the mark. Utf8 takes one sequence at a time from WellFormed, while Utf16 joins bytes in
 * pairs and keeps unpaired surrogates as they are.
 */
#include "common/text_model.h"

namespace durvex::fuzz::text_model {
namespace {

using std::u16string;

// The length of the well-formed UTF-8 sequence at the start of `b`, and its code point; 0 when
// the first byte starts none.
std::size_t WellFormed(std::string_view b, char32_t& point) {
  auto at = [&](std::size_t i) { return static_cast<unsigned char>(b[i]); };
  // The size test makes a sequence cut off by the end of the input malformed.
  auto inRange = [&](std::size_t i, unsigned lo, unsigned hi) {
    return i < b.size() && at(i) >= lo && at(i) <= hi;
  };
  const unsigned lead = at(0);
  std::size_t length = 0;
  if (lead <= 0x7F) {
    point = lead;
    return 1;
  }
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = inRange(1, 0x80, 0xBF) ? 2 : 0;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    // E0 80..9F would be overlong and ED A0..BF a surrogate, so these leads narrow the second
    // byte's range.
    const unsigned lo = lead == 0xE0 ? 0xA0 : 0x80, hi = lead == 0xED ? 0x9F : 0xBF;
    length = inRange(1, lo, hi) && inRange(2, 0x80, 0xBF) ? 3 : 0;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    // F0 80..8F would be overlong, and F4 90 or higher lies past U+10FFFF.
    const unsigned lo = lead == 0xF0 ? 0x90 : 0x80, hi = lead == 0xF4 ? 0x8F : 0xBF;
    length = inRange(1, lo, hi) && inRange(2, 0x80, 0xBF) && inRange(3, 0x80, 0xBF) ? 4 : 0;
  }
  if (length == 0) return 0;
  // The mask keeps the lead's payload bits: E2 82 AC starts with 2, then the loop makes 0x82 and
  // 0x20AC.
  point = lead & (0xFF >> (length + 1));
  for (std::size_t i = 1; i < length; ++i)
    point = point << 6 | (at(i) & 0x3F);
  return length;
}

u16string Utf8(std::string_view bytes) {
  u16string text;
  while (!bytes.empty()) {
    char32_t point = 0;
    const std::size_t length = WellFormed(bytes, point);
    if (length == 0) {
      text += u'\xFFFD';
      // Only one byte goes, so the next is tried as a lead: E2 82 41 gives U+FFFD twice, then A.
      bytes.remove_prefix(1);
      continue;
    }
    if (point >= 0x10000) {
      // U+1F600, for example, becomes D83D DE00.
      text += static_cast<char16_t>(0xD800 + ((point - 0x10000) >> 10));
      text += static_cast<char16_t>(0xDC00 + ((point - 0x10000) & 0x3FF));
    } else {
      text += static_cast<char16_t>(point);
    }
    bytes.remove_prefix(length);
  }
  return text;
}

u16string Utf16(std::string_view bytes, bool bigEndian) {
  u16string text;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const unsigned a = static_cast<unsigned char>(bytes[i]);
    const unsigned b = static_cast<unsigned char>(bytes[i + 1]);
    text += static_cast<char16_t>(bigEndian ? (a << 8 | b) : (b << 8 | a));
  }
  return text;
}

}  // namespace

u16string DecodeFile(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) return Utf8(bytes.substr(3));
  if (bytes.starts_with("\xFF\xFE")) return Utf16(bytes.substr(2), false);
  if (bytes.starts_with("\xFE\xFF")) return Utf16(bytes.substr(2), true);
  return Utf8(bytes);
}

}  // namespace durvex::fuzz::text_model
