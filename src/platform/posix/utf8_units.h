// UTF-8 bytes read as UTF-16 units, one unit at a time, without a buffer.
//
// A byte that does not start a valid sequence (a stray continuation byte, a cut, overlong or
// surrogate sequence, a code point past U+10FFFF) becomes U+FFFD on its own, and the next byte
// is read afresh. Code points past U+FFFF become a surrogate pair.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "support/utf.h"

namespace durvex::platform::posix {

class Utf8Units {
 public:
  explicit Utf8Units(std::string_view bytes) : bytes_(bytes) {}

  // The next unit into `unit`; false at the end.
  bool Next(char16_t& unit) {
    if (low_ != 0) {
      unit = low_;
      low_ = 0;
      return true;
    }
    if (next_ == bytes_.size()) return false;
    const auto byte = static_cast<std::uint8_t>(bytes_[next_]);
    if (byte < 0x80) {
      unit = byte;
      ++next_;
      return true;
    }
    const support::Utf16Character one = support::DecodeUtf8AsUtf16At(bytes_, next_);
    next_ += one.length;
    unit = one.units[0];
    if (one.count == 2) low_ = one.units[1];
    return true;
  }

 private:
  std::string_view bytes_;
  std::size_t next_ = 0;
  char16_t low_ = 0;  // the second unit of a surrogate pair, still to come
};

}  // namespace durvex::platform::posix
