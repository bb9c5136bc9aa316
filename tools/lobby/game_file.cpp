/*
 * Turns the bytes of a game file into UTF-8 sections and keys through the platform's profile
 * parser, and finds names by the platform's own comparison. Find and FindKey return pointers into
 * the outline, so it must outlive them unchanged.
 */
#include "game_file.h"

#include <algorithm>

#include "platform/profile_outline.h"
#include "support/utf.h"

namespace lobby {

// The first match wins when a name repeats; entries without a header are skipped.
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
  return durvex::platform::SameProfileName(a, b);
}

GameFileOutline OutlineGameFile(std::string_view bytes) {
  using durvex::support::ToUtf8;
  const durvex::platform::ProfileOutline read = durvex::platform::OutlineProfile(bytes);
  GameFileOutline outline{read.markSize != 0, read.utf16, {}};
  for (const durvex::platform::ProfileSection& section : read.sections) {
    GameFileSection& copy = outline.sections.emplace_back();
    copy.name = ToUtf8(section.name);
    copy.header = section.header;
    for (const durvex::platform::ProfileKey& key : section.keys) {
      // A key without a value stays nullopt, distinct from an empty value.
      copy.keys.push_back(
          {ToUtf8(key.name), key.value ? std::optional(ToUtf8(*key.value)) : std::nullopt});
    }
  }
  return outline;
}

bool LooksLikeUnmarkedUtf16(std::string_view bytes) {
  if (bytes.size() < 4 || durvex::platform::ProfileMarkSize(bytes) != 0) return false;
  std::size_t even = 0;
  std::size_t odd = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\0') ++(i % 2 == 0 ? even : odd);
  }
  // ASCII text in UTF-16 has a zero in every second byte: "[P" is 5B 00 50 00, so odd is 2 and 2 *
  // 4 >= 4 holds.
  return std::max(even, odd) * 4 >= bytes.size();
}

}  // namespace lobby
