#include "hostsim/core/exact_text.h"

#include <cstdint>
#include <cstdio>

namespace hostsim {
namespace {

void Append(std::string& out, char32_t c) {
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

// One character of generalized UTF-8 at `i`: its code point (a lone surrogate included) and its
// length, or length 0 for a byte that starts no sequence.
struct Decoded {
  char32_t c;
  std::size_t length;
};

Decoded DecodeAt(std::string_view bytes, std::size_t i) {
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
  if (c < min || c > 0x10FFFF) return {0, 0};
  return {c, extra + 1};
}

bool IsSurrogate(char32_t c) {
  return c >= 0xD800 && c <= 0xDFFF;
}

std::string Hex(const char* format, unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

std::string ExactUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    Append(out, c);
  }
  return out;
}

std::string Escaped(std::string_view exact) {
  std::string out;
  out.reserve(exact.size());
  for (std::size_t i = 0; i < exact.size();) {
    const Decoded d = DecodeAt(exact, i);
    if (d.length == 0) {
      out += Hex("\\x%02X", static_cast<std::uint8_t>(exact[i]));
      ++i;
      continue;
    }
    if (IsSurrogate(d.c)) {
      out += Hex("\\u%04X", static_cast<unsigned>(d.c));
    } else {
      out.append(exact.substr(i, d.length));
    }
    i += d.length;
  }
  return out;
}

std::string JsonString(std::string_view exact) {
  std::string out = "\"";
  for (std::size_t i = 0; i < exact.size();) {
    const Decoded d = DecodeAt(exact, i);
    if (d.length == 0) {
      out += "\xEF\xBF\xBD";
      ++i;
      continue;
    }
    if (d.c == '"' || d.c == '\\') {
      out += '\\';
      out += static_cast<char>(d.c);
    } else if (d.c == '\n') {
      out += "\\n";
    } else if (d.c == '\r') {
      out += "\\r";
    } else if (d.c == '\t') {
      out += "\\t";
    } else if (d.c < 0x20 || d.c == 0x7F || IsSurrogate(d.c)) {
      out += Hex("\\u%04x", static_cast<unsigned>(d.c));
    } else {
      out.append(exact.substr(i, d.length));
    }
    i += d.length;
  }
  return out + '"';
}

}  // namespace hostsim
