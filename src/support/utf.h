// Conversions between the module's UTF-16 text and UTF-8, for the POSIX file system and tools.
#pragma once

#include <string>
#include <string_view>

namespace durvex::support {

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string ToUtf8(std::u16string_view text);

// UTF-8 to UTF-16; every byte that does not start a valid sequence becomes U+FFFD.
std::u16string FromUtf8(std::string_view bytes);

// UTF-16 to generalized UTF-8: a lone surrogate keeps its own three bytes (ED A0..BF xx), so
// that a tool can show a text that is not valid UTF-16 exactly.
std::string ToExactUtf8(std::u16string_view text);

// One character of generalized UTF-8 at `i`: its code point, a lone surrogate included, and its
// length in bytes; length 0 when no well-formed sequence starts there.
struct Utf8Character {
  char32_t c;
  std::size_t length;
};
Utf8Character DecodeUtf8At(std::string_view bytes, std::size_t i);

// One character of UTF-8 at `i` as UTF-16: one unit or a surrogate pair, and the bytes it took.
// A byte that starts no well-formed sequence, or starts a surrogate's, is U+FFFD on its own.
struct Utf16Character {
  char16_t units[2];
  int count;
  std::size_t length;
};
Utf16Character DecodeUtf8AsUtf16At(std::string_view bytes, std::size_t i);

}  // namespace durvex::support
