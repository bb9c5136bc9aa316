/*
 * Answers a profile read by scanning the decoded file from the top on every call, keeping nothing
 * between calls. FindValue does the search for both reads and returns the value with its quotes;
 * ReadString and ReadInt then unquote it and apply their own default, cutting or number rules. A
 * missing key and an empty value differ for ReadString but both give the default in ReadInt.
 */
#include "profile/profile_model.h"

#include <vector>

#include "common/text_model.h"

namespace durvex::fuzz::profile_model {
namespace {

using std::u16string;
using std::u16string_view;

bool IsSpace(char16_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x1A || c == 0x20;
}

u16string Trim(u16string_view text) {
  std::size_t first = 0, last = text.size();
  while (first < last && IsSpace(text[first]))
    ++first;
  while (last > first && IsSpace(text[last - 1]))
    --last;
  return u16string(text.substr(first, last - first));
}

// A name or a value: trimmed, then ended at its first NUL.
u16string Field(u16string_view text) {
  // Trimming comes before the cut, so spaces just ahead of a NUL survive: "a", space, NUL, "b"
  // yields "a" with its space.
  u16string field = Trim(text);
  const std::size_t nul = field.find(u'\0');
  if (nul != u16string::npos) field.resize(nul);
  return field;
}

char16_t Lower(char16_t c) {
  return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
}

bool SameName(u16string_view a, u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

std::vector<u16string> Lines(u16string_view text) {
  std::vector<u16string> lines;
  u16string line;
  for (const char16_t c : text) {
    if (c == u'\r' || c == u'\n') {
      // Dropping empty lines lets "\r\n" count as one break, and a lone '\r' or '\n' as well.
      if (!line.empty()) lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

u16string Unquote(u16string text) {
  // Removes one matching pair at most. The size test keeps a lone quote, which would otherwise
  // match itself.
  if (text.size() >= 2 && (text[0] == u'"' || text[0] == u'\'') && text.back() == text[0]) {
    return text.substr(1, text.size() - 2);
  }
  return text;
}

u16string Chars(const char16_t* text) {
  return text == nullptr ? u16string() : u16string(text);
}

}  // namespace

std::optional<u16string> FindValue(std::string_view file, const char16_t* section,
                                   const char16_t* key) {
  if (section == nullptr || key == nullptr) return std::nullopt;
  const u16string wantSection = Field(section), wantKey = Field(key);
  bool inside = false;
  for (const u16string& raw : Lines(text_model::DecodeFile(file))) {
    const u16string line = Trim(raw);
    if (line.empty()) continue;
    // The last ']' closes the name, so "[a]b] x" names "a]b" and the tail is ignored.
    const std::size_t close = line.rfind(u']');
    if (line[0] == u'[' && close != u16string::npos) {
      // Any header ends the search, even one repeating the same name, so duplicate sections are
      // never merged.
      if (inside) return std::nullopt;  // the first section of that name is over
      inside = SameName(Field(line.substr(1, close - 1)), wantSection);
      continue;
    }
    if (!inside) continue;
    const std::size_t equals = line.find(u'=');
    if (!SameName(Field(line.substr(0, equals)), wantKey)) continue;
    // A matching line without '=' stops the search as not found, even if "key=value" follows later
    // in the section.
    if (equals == u16string::npos) return std::nullopt;
    return Field(line.substr(equals + 1));
  }
  return std::nullopt;
}

u16string ReadString(std::string_view file, const char16_t* section, const char16_t* key,
                     const char16_t* defaultValue, std::uint32_t capacity) {
  u16string text;
  if (const auto value = FindValue(file, section, key)) {
    text = Unquote(*value);
  } else {
    text = Chars(defaultValue);
    // Only the default needs this, as a found value is already trimmed. One unit is kept, so a
    // default of three spaces becomes one space.
    while (text.size() > 1 && text.back() == u' ')
      text.pop_back();
    text = Unquote(text);
  }
  // A capacity of 0 would wrap around here and cut nothing, so callers must pass at least 1.
  if (text.size() > capacity - 1) text.resize(capacity - 1);
  return text;
}

std::uint32_t ReadInt(std::string_view file, const char16_t* section, const char16_t* key,
                      int defaultValue) {
  const auto value = FindValue(file, section, key);
  const u16string text = value ? Unquote(*value) : u16string();
  if (text.empty()) return static_cast<std::uint32_t>(defaultValue);
  std::size_t i = 0;
  // Unquoting can expose new leading space, as in "' 5'", so it is skipped here.
  while (i < text.size() && IsSpace(text[i]))
    ++i;
  const bool negative = i < text.size() && text[i] == u'-';
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) ++i;
  std::uint64_t magnitude = 0;
  // Reducing at each digit keeps the product within 64 bits: 4294967297 gives 1. Text with no
  // digits, such as "abc", gives 0, not the default.
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
    magnitude = (magnitude * 10 + (text[i] - u'0')) % (1ull << 32);
  // "-1" gives 4294967295; for "-0" the difference is 2^32, which the cast turns into 0.
  return static_cast<std::uint32_t>(negative ? (1ull << 32) - magnitude : magnitude);
}

}  // namespace durvex::fuzz::profile_model
