// POSIX backend: the INI reader behind the profile reads.
#include "platform/posix/profile_reader.h"

#include <algorithm>
#include <string>

#include "platform/posix/native_path.h"
#include "platform/posix/text_file.h"
#include "support/text.h"

namespace durvex::platform::posix {
namespace {

using std::u16string_view;

bool IsLineEnd(char16_t c) {
  return c == u'\r' || c == u'\n';
}

// The profile functions' whitespace: not the wider Unicode set (U+00A0 is a character).
bool IsProfileSpace(char16_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x1A || c == 0x20;
}

u16string_view Trim(u16string_view text) {
  while (!text.empty() && IsProfileSpace(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && IsProfileSpace(text.back()))
    text.remove_suffix(1);
  return text;
}

// A name or a value: it ends at a NUL, then loses its surrounding whitespace.
u16string_view Field(u16string_view text) {
  const std::size_t nul = text.find(u'\0');
  if (nul != u16string_view::npos) text = text.substr(0, nul);
  return Trim(text);
}

// One pair of matching quotes around a value of two or more units is dropped.
u16string_view Unquote(u16string_view value) {
  if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
      value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

// The looked-up value after quote removal; nullopt when missing.
std::optional<u16string_view> Lookup(u16string_view text, const char16_t* section,
                                     const char16_t* key) {
  if (section == nullptr || key == nullptr) return std::nullopt;
  const auto value =
      FindProfileValue(text, Field(support::View(section)), Field(support::View(key)));
  if (!value) return std::nullopt;
  return Unquote(*value);
}

std::uint32_t Store(u16string_view text, char16_t* out, std::uint32_t capacity) {
  const std::size_t n = std::min<std::size_t>(text.size(), capacity - 1);
  std::copy_n(text.data(), n, out);
  out[n] = 0;
  return static_cast<std::uint32_t>(n);
}

std::uint32_t StoreDefault(const char16_t* defaultValue, char16_t* out, std::uint32_t capacity) {
  u16string_view text = support::View(defaultValue);
  while (!text.empty() && text.back() == u' ')
    text.remove_suffix(1);
  return Store(text, out, capacity);
}

}  // namespace

std::optional<u16string_view> FindProfileValue(u16string_view text, u16string_view section,
                                               u16string_view key) {
  bool inSection = false;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = pos;
    while (end < text.size() && !IsLineEnd(text[end]))
      ++end;
    const u16string_view line = Trim(text.substr(pos, end - pos));
    pos = end;
    while (pos < text.size() && IsLineEnd(text[pos]))
      ++pos;
    if (line.empty()) continue;

    if (line.front() == u'[') {
      const std::size_t close = line.rfind(u']');
      if (close != u16string_view::npos) {
        // A later section of the same name is never searched.
        if (inSection) return std::nullopt;
        inSection = support::EqualsIgnoringCase(Field(line.substr(1, close - 1)), section);
        continue;
      }
    }
    if (!inSection) continue;

    const std::size_t equals = line.find(u'=');
    if (!support::EqualsIgnoringCase(Field(line.substr(0, equals)), key)) continue;
    if (equals == u16string_view::npos) return std::nullopt;
    return Field(line.substr(equals + 1));
  }
  return std::nullopt;
}

std::uint32_t ProfileString(std::string_view content, const char16_t* section, const char16_t* key,
                            const char16_t* defaultValue, char16_t* out, std::uint32_t capacity) {
  if (out == nullptr || capacity == 0) return 0;
  const std::u16string text = DecodeText(content);
  const auto value = Lookup(text, section, key);
  return value ? Store(*value, out, capacity) : StoreDefault(defaultValue, out, capacity);
}

std::uint32_t ProfileInt(std::string_view content, const char16_t* section, const char16_t* key,
                         int defaultValue) {
  const std::u16string text = DecodeText(content);
  const auto value = Lookup(text, section, key);
  if (!value || value->empty()) return static_cast<std::uint32_t>(defaultValue);
  const u16string_view digits = *value;
  std::size_t i = 0;
  while (i < digits.size() && IsProfileSpace(digits[i]))
    ++i;
  bool negative = false;
  if (i < digits.size() && (digits[i] == u'+' || digits[i] == u'-')) {
    negative = digits[i] == u'-';
    ++i;
  }
  std::uint32_t result = 0;
  for (; i < digits.size() && digits[i] >= u'0' && digits[i] <= u'9'; ++i) {
    result = result * 10u + static_cast<std::uint32_t>(digits[i] - u'0');
  }
  return negative ? 0u - result : result;
}

std::uint32_t ReadProfileString(const char16_t* section, const char16_t* key,
                                const char16_t* defaultValue, char16_t* out, std::uint32_t capacity,
                                const char16_t* path) {
  try {
    const auto content = path != nullptr ? ReadFileBytes(NativePath(path)) : std::nullopt;
    return ProfileString(content.value_or(std::string()), section, key, defaultValue, out,
                         capacity);
  } catch (...) {
    // Out of memory for a huge file: answer as for a missing one.
    return ProfileString({}, section, key, defaultValue, out, capacity);
  }
}

std::uint32_t ReadProfileInt(const char16_t* section, const char16_t* key, int defaultValue,
                             const char16_t* path) {
  try {
    const auto content = path != nullptr ? ReadFileBytes(NativePath(path)) : std::nullopt;
    return ProfileInt(content.value_or(std::string()), section, key, defaultValue);
  } catch (...) {
    return static_cast<std::uint32_t>(defaultValue);
  }
}

}  // namespace durvex::platform::posix
