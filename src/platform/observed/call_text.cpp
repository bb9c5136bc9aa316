/*
 * Renders texts and numbers as the UTF-16 that an observer reads.
 */
#include "platform/observed/call_text.h"

#include "support/text.h"

namespace durvex::platform::observed {

std::u16string Quoted(const char16_t* text) {
  // The explicit std::u16string selects the other overload; a null pointer gives a bare null,
  // distinct from the quoted text "null".
  return text != nullptr ? Quoted(std::u16string(text)) : u"null";
}

std::u16string Quoted(const std::u16string& text) {
  std::u16string quoted;
  support::AppendQuoted(quoted, text,
                        [](std::u16string& out, std::u16string_view run) { out.append(run); });
  return quoted;
}

std::u16string Decimal(std::uint64_t value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

std::u16string Decimal(std::int64_t value) {
  const std::string digits = std::to_string(value);
  // Digits and the minus sign are ASCII, so widening each char suffices: -12 gives u"-12".
  return std::u16string(digits.begin(), digits.end());
}

}  // namespace durvex::platform::observed
