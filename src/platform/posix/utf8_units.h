// UTF-8 bytes read as UTF-16 units, one unit at a time, without a buffer.
//
// A byte that does not start a valid sequence (a stray continuation byte, a cut, overlong or
// surrogate sequence, a code point past U+10FFFF) becomes U+FFFD on its own, and the next byte
// is read afresh. Code points past U+FFFF become a surrogate pair.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace durvex::platform::posix {

// Decodes the sequence at `in` (before `end`, which is past `in`) into one or two units;
// returns the number of bytes it took.
inline std::size_t DecodeUtf8Sequence(const std::uint8_t* in, const std::uint8_t* end,
                                      char16_t (&units)[2], int& unitCount) {
  const std::uint8_t lead = *in;
  unitCount = 1;
  if (lead < 0x80) {
    units[0] = lead;
    return 1;
  }
  std::size_t extra = 0;
  char32_t c = 0, least = 0;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1, c = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, c = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, c = lead & 0x07, least = 0x10000;
  }
  bool valid = extra != 0 && static_cast<std::size_t>(end - in) > extra;
  for (std::size_t k = 1; valid && k <= extra; ++k) {
    valid = (in[k] & 0xC0) == 0x80;
    c = c << 6 | (in[k] & 0x3F);
  }
  if (!valid || c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    units[0] = 0xFFFD;
    return 1;
  }
  if (c < 0x10000) {
    units[0] = static_cast<char16_t>(c);
  } else {
    units[0] = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
    units[1] = static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    unitCount = 2;
  }
  return extra + 1;
}

class Utf8Units {
 public:
  explicit Utf8Units(std::string_view bytes)
      : in_(reinterpret_cast<const std::uint8_t*>(bytes.data())), end_(in_ + bytes.size()) {}

  // The next unit into `unit`; false at the end.
  bool Next(char16_t& unit) {
    if (low_ != 0) {
      unit = low_;
      low_ = 0;
      return true;
    }
    if (in_ == end_) return false;
    if (*in_ < 0x80) {
      unit = *in_++;
      return true;
    }
    char16_t units[2];
    int count = 0;
    in_ += DecodeUtf8Sequence(in_, end_, units, count);
    unit = units[0];
    if (count == 2) low_ = units[1];
    return true;
  }

 private:
  const std::uint8_t* in_;
  const std::uint8_t* end_;
  char16_t low_ = 0;  // the second unit of a surrogate pair, still to come
};

}  // namespace durvex::platform::posix
