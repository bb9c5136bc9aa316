// A game's configuration file as the module's profile reader reads it: the encoding from its
// first bytes, then its sections and their keys by the reader's own rules (its lines, trimming,
// headers, the split at the first '=' and names that match without regard to case). The lobby
// explains a run from this outline, never from a reading of its own.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lobby {

struct GameFileKey {
  std::string name;                  // UTF-8
  std::optional<std::string> value;  // none for a line without '='
};

struct GameFileSection {
  std::string name;  // UTF-8; the lines before the first header have none
  bool header = true;
  std::vector<GameFileKey> keys;  // in the file's order
};

struct GameFileOutline {
  bool marked = false;  // the file begins with a byte-order mark
  bool utf16 = false;   // read as UTF-16 (by its mark)
  std::vector<GameFileSection> sections;

  // The first section named `name`: the only one that the reader searches. Null when none is.
  const GameFileSection* Find(std::string_view name) const;
};

GameFileOutline OutlineGameFile(std::string_view bytes);

// The value of `key` in `section` as the reader finds it: the first line of that name.
const GameFileKey* FindKey(const GameFileSection& section, std::string_view key);

// Names as the reader compares them: without regard to ASCII case.
bool SameName(std::string_view a, std::string_view b);

// Bytes that look like UTF-16 without a byte-order mark: many NULs, nearly all on one side.
// The reader takes such a file as UTF-8 and finds none of its keys.
bool LooksLikeUnmarkedUtf16(std::string_view bytes);

}  // namespace lobby
