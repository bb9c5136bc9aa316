/*
 * Renders strings and integers as the UTF-16 text that an observer is shown.
 */
#include "platform/observed/call_text.h"

namespace durvex::platform::observed {

std::u16string Quoted(const char16_t* text) {
  // Null stays unquoted, which tells it apart from a string that spells null.
  return text != nullptr ? Quoted(std::u16string(text)) : u"null";
}

std::u16string Quoted(const std::u16string& text) {
  std::u16string quoted = u"\"";
  for (char16_t unit : text) {
    if (unit == u'"' || unit == u'\\') quoted += u'\\';
    quoted += unit;
  }
  return quoted + u"\"";
}

std::u16string Decimal(std::uint64_t value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

std::u16string Decimal(std::int64_t value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

}  // namespace durvex::platform::observed
