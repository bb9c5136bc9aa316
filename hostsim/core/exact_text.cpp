#include "hostsim/core/exact_text.h"

#include <cstdint>
#include <cstdio>

#include "support/utf.h"

namespace hostsim {
namespace {

using durvex::support::DecodeUtf8At;
using Decoded = durvex::support::Utf8Character;

bool IsSurrogate(char32_t c) {
  return c >= 0xD800 && c <= 0xDFFF;
}

// C0 controls, DEL and C1 controls: a terminal acts on them, a line splitter may break at them.
bool IsControl(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// Separators that some line splitters break at, though JSON allows them raw.
bool IsLineSeparator(char32_t c) {
  return c == 0x2028 || c == 0x2029;
}

std::string Hex(const char* format, unsigned value) {
  // Room for any unsigned value, so that no format of one can be cut.
  char text[16];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

std::string ExactUtf8(std::u16string_view text) {
  return durvex::support::ToExactUtf8(text);
}

std::string Escaped(std::string_view exact) {
  std::string out;
  out.reserve(exact.size());
  for (std::size_t i = 0; i < exact.size();) {
    const Decoded d = DecodeUtf8At(exact, i);
    if (d.length == 0) {
      out += Hex("\\x%02X", static_cast<std::uint8_t>(exact[i]));
      ++i;
      continue;
    }
    if (d.c == '\n') {
      out += "\\n";
    } else if (d.c == '\r') {
      out += "\\r";
    } else if (d.c == '\t') {
      out += "\\t";
    } else if (d.c < 0x80 && IsControl(d.c)) {
      out += Hex("\\x%02X", static_cast<unsigned>(d.c));
    } else if (IsSurrogate(d.c) || IsControl(d.c) || IsLineSeparator(d.c)) {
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
    const Decoded d = DecodeUtf8At(exact, i);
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
    } else if (IsControl(d.c) || IsSurrogate(d.c) || IsLineSeparator(d.c)) {
      out += Hex("\\u%04x", static_cast<unsigned>(d.c));
    } else {
      out.append(exact.substr(i, d.length));
    }
    i += d.length;
  }
  return out + '"';
}

}  // namespace hostsim
