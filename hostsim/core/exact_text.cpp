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

std::string Hex(const char* format, unsigned value) {
  char text[8];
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
