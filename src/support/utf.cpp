/*
 * Converts between UTF-16 and UTF-8 without ever failing: input that cannot be converted becomes
 * U+FFFD, except that ToExactUtf8 keeps lone surrogates. Encode serves both encoders. Decoding is
 * layered: DecodeUtf8At checks one sequence, DecodeUtf8AsUtf16At turns it into units or a
 * replacement, and FromUtf8 repeats that over the whole text.
 */
#include "support/utf.h"

#include <algorithm>
#include <cstdint>

namespace durvex::support {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The lead byte tells the length and each later byte carries six bits: U+20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// UTF-16 to UTF-8, a lone surrogate either kept or replaced.
std::string Encode(std::u16string_view text, bool keepLoneSurrogates) {
  // ASCII, the usual text, is written a unit a byte into room made at once.
  std::string out(text.size(), '\0');
  std::size_t i = 0;
  for (; i < text.size() && text[i] < 0x80; ++i)
    out[i] = static_cast<char>(text[i]);
  // Cuts the string back to the ASCII prefix, so that the loop below appends right after it.
  out.resize(i);
  for (; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF && !keepLoneSurrogates) {
      c = kReplacement;
    }
    AppendUtf8(out, c);
  }
  return out;
}

}  // namespace

std::string ToUtf8(std::u16string_view text) {
  return Encode(text, false);
}

// A lone D800 is written as ED A0 80, which FromUtf8 does not turn back into D800.
std::string ToExactUtf8(std::u16string_view text) {
  return Encode(text, true);
}

// `i` must be inside `bytes`. Length 0 marks a malformed or cut sequence; surrogates are decoded
// as they stand and left to the caller to judge.
Utf8Character DecodeUtf8At(std::string_view bytes, std::size_t i) {
  const auto b0 = static_cast<std::uint8_t>(bytes[i]);
  if (b0 < 0x80) return {b0, 1};
  std::size_t extra = 0;
  char32_t c = 0;
  char32_t min = 0;
  if ((b0 & 0xE0) == 0xC0) {
    extra = 1, c = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2, c = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3, c = b0 & 0x07, min = 0x10000;
  } else {
    return {0, 0};
  }
  if (i + extra >= bytes.size()) return {0, 0};
  for (std::size_t k = 1; k <= extra; ++k) {
    const auto b = static_cast<std::uint8_t>(bytes[i + k]);
    if ((b & 0xC0) != 0x80) return {0, 0};
    c = (c << 6) | (b & 0x3F);
  }
  // The minimum refuses overlong forms: C0 80 would decode to 0, below the 0x80 that two bytes
  // must reach.
  if (c < min || c > 0x10FFFF) return {0, 0};
  return {c, extra + 1};
}

Utf16Character DecodeUtf8AsUtf16At(std::string_view bytes, std::size_t i) {
  const Utf8Character one = DecodeUtf8At(bytes, i);
  if (one.length == 0 || (one.c >= 0xD800 && one.c <= 0xDFFF)) {
    // A length of 1 moves the caller on by one byte, so a loop cannot stall and ED A0 80 yields
    // three replacements.
    return {{static_cast<char16_t>(kReplacement), 0}, 1, 1};
  }
  if (one.c < 0x10000) return {{static_cast<char16_t>(one.c), 0}, 1, one.length};
  // U+1F600 leaves 0xF600, whose upper bits give D83D and lower ten DE00.
  const char32_t c = one.c - 0x10000;
  return {{static_cast<char16_t>(0xD800 + (c >> 10)), static_cast<char16_t>(0xDC00 + (c & 0x3FF))},
          2,
          one.length};
}

// One pass over raw pointers, ASCII copied at once: files of many megabytes are decoded here.
std::u16string FromUtf8(std::string_view bytes) {
  std::u16string text(bytes.size(), u'\0');  // never more units than bytes
  char16_t* out = text.data();
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto byte = static_cast<std::uint8_t>(bytes[i]);
    if (byte < 0x80) {
      *out++ = byte;
      ++i;
      continue;
    }
    const Utf16Character one = DecodeUtf8AsUtf16At(bytes, i);
    out = std::copy_n(one.units, one.count, out);
    i += one.length;
  }
  // Sequences of several bytes yield fewer units than bytes, so the unused tail is cut off.
  text.resize(static_cast<std::size_t>(out - text.data()));
  return text;
}

}  // namespace durvex::support
