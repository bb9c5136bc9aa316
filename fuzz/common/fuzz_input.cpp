/*
 * Builds file contents in several encodings from fuzz bytes, and reports mismatches. FileFromInput
 * returns the bytes as given, puts a UTF-8 mark before them, or re-encodes them as UTF-16 after a
 * mark. Show and ShowBytes pass each unit through Escape, so odd input stays readable in the
 * message that Fail prints.
 */
#include "common/fuzz_input.h"

#include <cstdio>
#include <cstdlib>

#include "support/utf.h"

namespace durvex::fuzz {
namespace {

// A backslash is escaped too, as \x5c in a byte string, so a backslash in the output always starts
// an escape.
void Escape(std::string& out, std::uint32_t unit, int digits) {
  if (unit >= 0x20 && unit < 0x7F && unit != '\\') {
    out += static_cast<char>(unit);
    return;
  }
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "\\x%0*x", digits, unit);
  out += buffer;
}

std::string Utf16File(std::string_view text, bool bigEndian) {
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (const char16_t unit : support::FromUtf8(text)) {
    const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    bytes += bigEndian ? high : low;
    bytes += bigEndian ? low : high;
  }
  return bytes;
}

}  // namespace

std::string FileFromInput(std::uint8_t encoding, std::string_view rest) {
  switch (encoding % 4) {
    case 1:
      return Utf16File(rest, false);
    case 2:
      return Utf16File(rest, true);
    case 3:
      return "\xEF\xBB\xBF" + std::string(rest);
    default:
      return std::string(rest);
  }
}

std::string Show(std::u16string_view text) {
  std::string out = "u\"";
  for (const char16_t unit : text)
    Escape(out, unit, 4);
  return out + "\"";
}

std::string ShowBytes(std::string_view bytes) {
  std::string out = "\"";
  // Without the cast, a signed char holding 0xE9 would widen to 0xFFFFFFE9 and print eight digits.
  for (const char byte : bytes)
    Escape(out, static_cast<std::uint8_t>(byte), 2);
  return out + "\"";
}

void Fail(const char* file, int line, const std::string& what) {
  std::fprintf(stderr, "%s:%d: %s\n", file, line, what.c_str());
  std::fflush(stderr);
  std::abort();
}

}  // namespace durvex::fuzz
