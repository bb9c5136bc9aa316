// POSIX backend: the INI reader behind the profile reads.
//
// A file of many megabytes is read on every call, so the scan works on the file's own units
// (bytes of UTF-8, where CR, LF, whitespace, '[', ']', '=' and NUL are single bytes that never
// occur inside a longer sequence; or UTF-16 units) and decodes only the names it compares and
// the value it returns.
#include "platform/posix/profile_reader.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/posix/native_path.h"
#include "platform/posix/text_file.h"
#include "support/text.h"

namespace durvex::platform::posix {
namespace {

using std::u16string_view;

template <class Unit>
bool IsLineEnd(Unit c) {
  return c == '\r' || c == '\n';
}

// The profile functions' whitespace: not the wider Unicode set (U+00A0 is a character).
template <class Unit>
bool IsProfileSpace(Unit c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x1A || c == 0x20;
}

template <class Unit>
std::basic_string_view<Unit> Trim(std::basic_string_view<Unit> text) {
  while (!text.empty() && IsProfileSpace(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && IsProfileSpace(text.back()))
    text.remove_suffix(1);
  return text;
}

// A name or a value: it loses its surrounding whitespace, then ends at a NUL (whitespace before
// the NUL stays: "k \0y" is the name "k ").
template <class Unit>
std::basic_string_view<Unit> Field(std::basic_string_view<Unit> text) {
  text = Trim(text);
  const std::size_t nul = text.find(Unit{0});
  if (nul != std::basic_string_view<Unit>::npos) text = text.substr(0, nul);
  return text;
}

std::u16string Decode(std::string_view utf8) {
  return DecodeUtf8(utf8);
}
std::u16string Decode(u16string_view units) {
  return std::u16string(units);
}

bool NameIs(std::string_view utf8, u16string_view name) {
  // A UTF-8 name is never shorter in bytes than in UTF-16 units.
  if (utf8.size() < name.size()) return false;
  return support::EqualsIgnoringCase(DecodeUtf8(utf8), name);
}
bool NameIs(u16string_view units, u16string_view name) {
  return support::EqualsIgnoringCase(units, name);
}

// The end of the line that starts at `from`: the first CR or LF, or the end of the text.
class LineEnds {
 public:
  LineEnds(const char* begin, const char* end)
      : end_(end), cr_(Search(begin, '\r')), lf_(Search(begin, '\n')) {}
  const char* From(const char* from) {
    // Each byte is searched once for each of the two characters: linear in the file's size.
    if (cr_ < from) cr_ = Search(from, '\r');
    if (lf_ < from) lf_ = Search(from, '\n');
    return std::min(cr_, lf_);
  }

 private:
  const char* Search(const char* from, char c) const {
    const void* found = std::memchr(from, c, static_cast<std::size_t>(end_ - from));
    return found != nullptr ? static_cast<const char*>(found) : end_;
  }
  const char* end_;
  const char* cr_;
  const char* lf_;
};

class UnitLineEnds {
 public:
  UnitLineEnds(const char16_t*, const char16_t* end) : end_(end) {}
  const char16_t* From(const char16_t* from) const {
    while (from < end_ && !IsLineEnd(*from))
      ++from;
    return from;
  }

 private:
  const char16_t* end_;
};

template <class Unit, class Ends>
std::optional<std::u16string> Scan(std::basic_string_view<Unit> text, u16string_view section,
                                   u16string_view key) {
  using View = std::basic_string_view<Unit>;
  const Unit* next = text.data();
  const Unit* const end = next + text.size();
  Ends ends(next, end);
  bool inSection = false;
  while (next < end) {
    const Unit* lineEnd = ends.From(next);
    const View line = Trim(View(next, static_cast<std::size_t>(lineEnd - next)));
    next = lineEnd;
    while (next < end && IsLineEnd(*next))
      ++next;
    if (line.empty()) continue;

    if (line.front() == '[') {
      const std::size_t close = line.rfind(Unit{']'});
      if (close != View::npos) {
        // A later section of the same name is never searched.
        if (inSection) return std::nullopt;
        inSection = NameIs(Field(line.substr(1, close - 1)), section);
        continue;
      }
    }
    if (!inSection) continue;

    const std::size_t equals = line.find(Unit{'='});
    if (!NameIs(Field(line.substr(0, equals)), key)) continue;
    if (equals == View::npos) return std::nullopt;
    return Decode(Field(line.substr(equals + 1)));
  }
  return std::nullopt;
}

// The looked-up value, quotes still on; nullopt when missing.
std::optional<std::u16string> Lookup(std::string_view content, const char16_t* section,
                                     const char16_t* key) {
  if (section == nullptr || key == nullptr) return std::nullopt;
  return FindProfileValue(content, Field(support::View(section)), Field(support::View(key)));
}

// One pair of matching quotes around a text of two or more units is dropped.
u16string_view Unquote(u16string_view text) {
  if (text.size() >= 2 && (text.front() == u'"' || text.front() == u'\'') &&
      text.back() == text.front()) {
    return text.substr(1, text.size() - 2);
  }
  return text;
}

// Stores a value or a default into `capacity` units: it loses one pair of quotes, then is cut
// to capacity - 1 units.
std::uint32_t Store(u16string_view text, char16_t* out, std::uint32_t capacity) {
  text = Unquote(text);
  const std::size_t n = std::min<std::size_t>(text.size(), capacity - 1);
  std::copy_n(text.data(), n, out);
  out[n] = 0;
  return static_cast<std::uint32_t>(n);
}

// The default loses its trailing spaces (only U+0020, and never its first unit), then is stored
// as a value is.
std::uint32_t StoreDefault(const char16_t* defaultValue, char16_t* out, std::uint32_t capacity) {
  u16string_view text = support::View(defaultValue);
  while (text.size() > 1 && text.back() == u' ')
    text.remove_suffix(1);
  return Store(text, out, capacity);
}

// The integer a value's text begins with: leading whitespace skipped, one sign, then decimal
// digits up to the first other unit, wrapping modulo 2^32.
std::uint32_t LeadingInteger(u16string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsProfileSpace(text[i]))
    ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
    negative = text[i] == u'-';
    ++i;
  }
  std::uint32_t result = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    result = result * 10u + static_cast<std::uint32_t>(text[i] - u'0');
  }
  return negative ? 0u - result : result;
}

}  // namespace

std::optional<std::u16string> FindProfileValue(std::string_view content, u16string_view section,
                                               u16string_view key) {
  std::size_t mark = 0;
  const TextEncoding encoding = DetectEncoding(content, mark);
  content.remove_prefix(mark);
  if (encoding == TextEncoding::kUtf8) return Scan<char, LineEnds>(content, section, key);
  const std::u16string units = DecodeUtf16(content, encoding == TextEncoding::kUtf16BE);
  return Scan<char16_t, UnitLineEnds>(units, section, key);
}

std::uint32_t ProfileString(std::string_view content, const char16_t* section, const char16_t* key,
                            const char16_t* defaultValue, char16_t* out, std::uint32_t capacity) {
  if (out == nullptr || capacity == 0) return 0;
  const auto value = Lookup(content, section, key);
  return value ? Store(*value, out, capacity) : StoreDefault(defaultValue, out, capacity);
}

std::uint32_t ProfileInt(std::string_view content, const char16_t* section, const char16_t* key,
                         int defaultValue) {
  const auto value = Lookup(content, section, key);
  const u16string_view text = value ? Unquote(*value) : u16string_view();
  if (text.empty()) return static_cast<std::uint32_t>(defaultValue);
  return LeadingInteger(text);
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
