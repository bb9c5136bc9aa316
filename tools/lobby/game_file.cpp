#include "game_file.h"

#include <algorithm>

#include "platform/posix/profile_scan.h"
#include "platform/posix/text_encoding.h"
#include "support/utf.h"

namespace lobby {
namespace {

namespace profile = durvex::platform::posix::profile;
using durvex::support::ToUtf8;
using Units = profile::Text<char16_t>;

}  // namespace

const GameFileSection* GameFileOutline::Find(std::string_view name) const {
  const auto found = std::find_if(sections.begin(), sections.end(), [name](const auto& section) {
    return section.header && SameName(section.name, name);
  });
  return found != sections.end() ? &*found : nullptr;
}

const GameFileKey* FindKey(const GameFileSection& section, std::string_view key) {
  const auto found =
      std::find_if(section.keys.begin(), section.keys.end(),
                   [key](const GameFileKey& entry) { return SameName(entry.name, key); });
  return found != section.keys.end() ? &*found : nullptr;
}

bool SameName(std::string_view a, std::string_view b) {
  return profile::SameName(profile::Text<char>(a), profile::Text<char>(b));
}

GameFileOutline OutlineGameFile(std::string_view bytes) {
  namespace posix = durvex::platform::posix;
  GameFileOutline outline;
  std::size_t mark = 0;
  outline.utf16 = posix::DetectEncoding(bytes, mark) != posix::TextEncoding::kUtf8;
  outline.marked = mark != 0;
  const std::u16string text = posix::DecodeText(bytes);
  outline.sections.push_back({{}, false, {}});
  profile::Lines<char16_t> lines{Units(text)};
  Units line;
  while (lines.Next(line)) {
    if (const auto header = profile::HeaderName(line)) {
      outline.sections.push_back({ToUtf8(*header), true, {}});
      continue;
    }
    const profile::KeyLine<char16_t> entry = profile::SplitKeyLine(line);
    GameFileKey key{ToUtf8(entry.name), std::nullopt};
    if (entry.value) key.value = ToUtf8(profile::Unquote(*entry.value));
    outline.sections.back().keys.push_back(std::move(key));
  }
  return outline;
}

bool LooksLikeUnmarkedUtf16(std::string_view bytes) {
  std::size_t mark = 0;
  durvex::platform::posix::DetectEncoding(bytes, mark);
  if (bytes.size() < 4 || mark != 0) return false;
  std::size_t even = 0;
  std::size_t odd = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\0') ++(i % 2 == 0 ? even : odd);
  }
  return std::max(even, odd) * 4 >= bytes.size();
}

}  // namespace lobby
