#include "platform/win32/profile_list.h"

#include <algorithm>
#include <new>
#include <string>

#include "platform/win32/wide.h"
#include "platform/win32/windows_api.h"
#include "support/text.h"

namespace durvex::platform::win32 {
namespace {

// The blanks that the system trims from names and values.
constexpr bool IsBlank(char16_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x1A || c == 0x20;
}

bool HasBlankEnd(std::u16string_view text) {
  return !text.empty() && (IsBlank(text.front()) || IsBlank(text.back()));
}

bool IsAscii(std::u16string_view text) {
  return std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x80; });
}

// `text` with its ASCII letters made small, in place.
void FoldInPlace(char16_t* text, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i)
    text[i] = support::FoldAscii(text[i]);
}

bool IsQuoted(std::u16string_view text) {
  return text.size() >= 2 && (text.front() == u'"' || text.front() == u'\'') &&
         text.back() == text.front();
}

std::u16string_view Unquoted(std::u16string_view text) {
  return IsQuoted(text) ? text.substr(1, text.size() - 2) : text;
}

// The default as a value: without its trailing spaces (U+0020 only, never its first unit).
std::u16string_view DefaultText(const char16_t* defaultValue) {
  std::u16string_view text = support::View(defaultValue);
  while (text.size() > 1 && text.back() == u' ')
    text.remove_suffix(1);
  return text;
}

// One pair of quotes dropped, then cut to capacity - 1 units and terminated.
std::uint32_t Store(std::u16string_view text, char16_t* out, std::uint32_t capacity) {
  text = Unquoted(text);
  const auto n = static_cast<std::uint32_t>(std::min<std::size_t>(text.size(), capacity - 1));
  std::copy_n(text.data(), n, out);
  out[n] = 0;
  return n;
}

}  // namespace

bool SectionList::Listable(std::u16string_view section) {
  return !section.empty() && !HasBlankEnd(section);
}

bool SectionList::Fetch(const char16_t* section, const char16_t* path) {
  try {
    for (std::uint32_t room = kFirstRoom;; room *= 4) {
      units_.reset(new char16_t[room]);
      const DWORD length =
          GetPrivateProfileSectionW(Wide(section), Wide(units_.get()), room, Wide(path));
      // A list that fills the room answers room - 2, and may have been cut: it is read again
      // in more room.
      if (length + 2 < room) {
        Parse(length);
        return true;
      }
      if (room >= kMostUnits) return false;
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
}

void SectionList::Parse(std::uint32_t length) {
  const std::u16string_view list(units_.get(), length);
  for (std::size_t at = 0; at < list.size();) {
    std::size_t end = list.find(u'\0', at);
    if (end == std::u16string_view::npos) end = list.size();
    const std::u16string_view line = list.substr(at, end - at);
    at = end + 1;
    if (line.empty()) continue;
    const std::size_t equals = line.find(u'=');
    Entry entry{line.substr(0, equals), {}, equals != std::u16string_view::npos, false};
    if (entry.hasValue) entry.value = line.substr(equals + 1);
    // A name with a blank at an end is never found: a key with one is handed back.
    entry.doubtful = HasBlankEnd(entry.value);
    asciiNames_ = asciiNames_ && IsAscii(entry.name);
    // Names are compared folded, so they are folded once, where they stand.
    FoldInPlace(units_.get() + (entry.name.data() - list.data()), entry.name.size());
    entries_.push_back(entry);
  }
  sorted_.resize(entries_.size());
  for (std::uint32_t i = 0; i < sorted_.size(); ++i)
    sorted_[i] = i;
  std::sort(sorted_.begin(), sorted_.end(), [this](std::uint32_t a, std::uint32_t b) {
    const int order = entries_[a].name.compare(entries_[b].name);
    return order != 0 ? order < 0 : a < b;
  });
}

const SectionList::Entry* SectionList::Find(std::u16string_view key) const {
  // Keys are short: folded on the stack, the rare long one in a string.
  char16_t room[64];
  std::u16string longKey;
  char16_t* folded = room;
  if (key.size() > std::size(room)) {
    longKey.assign(key);
    folded = longKey.data();
  }
  std::copy(key.begin(), key.end(), folded);
  FoldInPlace(folded, key.size());
  const std::u16string_view name(folded, key.size());
  const auto found = std::lower_bound(
      sorted_.begin(), sorted_.end(), name,
      [this](std::uint32_t i, std::u16string_view n) { return entries_[i].name < n; });
  if (found == sorted_.end() || entries_[*found].name != name) return nullptr;
  return &entries_[*found];
}

// A name that is not ASCII is matched by the system's own case folding; a key that begins with
// ';' is never listed; a key with blanks at its ends is trimmed by the system's rule.
bool SectionList::CanAnswer(std::u16string_view key) const {
  return asciiNames_ && !key.empty() && key.front() != u';' && !HasBlankEnd(key) && IsAscii(key);
}

bool SectionList::SettleString(std::u16string_view key, const char16_t* defaultValue, char16_t* out,
                               std::uint32_t capacity, std::uint32_t& stored) const {
  if (capacity == 0 || !CanAnswer(key)) return false;
  const Entry* entry = Find(key);
  // A value that kept a blank before a NUL, and a line without '=' while there is a default
  // (the system may answer the default or nothing), are the system's to read.
  if (entry != nullptr &&
      (entry->doubtful || (!entry->hasValue && !support::View(defaultValue).empty()))) {
    return false;
  }
  const std::u16string_view text = entry != nullptr ? entry->value : DefaultText(defaultValue);
  // The system may cut a quoted text before it drops the quotes.
  if (IsQuoted(text) && text.size() >= capacity) return false;
  stored = Store(text, out, capacity);
  return true;
}

bool SectionList::SettleInt(std::u16string_view key, int defaultValue, std::uint32_t& value) const {
  if (!CanAnswer(key)) return false;
  // A value with a blank at an end holds no plain digits.
  const Entry* entry = Find(key);
  const std::u16string_view text =
      entry != nullptr && entry->hasValue ? Unquoted(entry->value) : std::u16string_view();
  if (text.empty()) {
    value = static_cast<std::uint32_t>(defaultValue);
    return true;
  }
  // Plain digits that cannot wrap read alike everywhere; signs, blanks, prefixes and longer
  // runs are the system's to read.
  if (text.size() > 9) return false;
  std::uint32_t number = 0;
  for (const char16_t c : text) {
    if (c < u'0' || c > u'9') return false;
    number = number * 10 + static_cast<std::uint32_t>(c - u'0');
  }
  value = number;
  return true;
}

}  // namespace durvex::platform::win32
