// Where an installer recorded a game's executable: a registry value under a predefined root,
// a key path and a value name that the game configuration file names.
#pragma once

#include <string_view>

#include "platform/platform.h"

namespace durvex::locator {

// The root that RootKeyIndex names: 1 classes root, 2 local machine, 3 users, 4 current
// config; every other value (0, missing, negative, above 4) the current user. Inline, so that
// the lobby's explanations name the roots as the lookup takes them.
constexpr platform::RegistryRoot RootKeyFromIndex(int index) {
  switch (index) {
    case 1:
      return platform::RegistryRoot::kClassesRoot;
    case 2:
      return platform::RegistryRoot::kLocalMachine;
    case 3:
      return platform::RegistryRoot::kUsers;
    case 4:
      return platform::RegistryRoot::kCurrentConfig;
    default:
      return platform::RegistryRoot::kCurrentUser;
  }
}

// Reads the value `valueName` (empty: the key's default value) of `subKey` (empty: the root
// itself) into `out`, with room for `capacity` units: an expandable value as the seam expands
// it, any other as stored, whatever its type. 1 when it was read; 0 leaves `out` untouched,
// and data larger than capacity × 2 bytes is not read. The data need not end with a
// terminator.
int ReadRegistryString(platform::RegistryRoot root, const char16_t* subKey,
                       const char16_t* valueName, char16_t* out, int capacity);

// The program that an install record's text names, as installers write it: the text up to its
// first NUL, without one pair of double quotes around the whole of it. Empty (no program) when
// any other '"' is left, which no file name holds, or any '%': a variable that the expansion
// left in place, which the shell would expand again to look elsewhere.
std::u16string_view InstalledPathOf(std::u16string_view record);

}  // namespace durvex::locator
