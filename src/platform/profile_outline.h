// A profile file's sections and keys as the module's profile reader reads them: the encoding
// from the byte-order mark, the lines, the trimming, the headers, the split at the first '=' and
// the names that match without regard to ASCII case, all by the reader's own code. For the
// tools, which explain what the module read; the module itself reads through the seam.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace durvex::platform {

struct ProfileKey {
  std::u16string name;
  std::optional<std::u16string> value;  // without its pair of quotes; none for a line without '='
};

struct ProfileSection {
  std::u16string name;  // the lines before the first header stand in a section without one
  bool header = true;
  std::vector<ProfileKey> keys;  // in the file's order
};

struct ProfileOutline {
  std::size_t markSize = 0;  // the bytes of the byte-order mark, 0 without one
  bool utf16 = false;        // read as UTF-16, by its mark
  std::vector<ProfileSection> sections;
};

ProfileOutline OutlineProfile(std::string_view bytes);

// Two names are the same to the reader (UTF-8 texts compared as UTF-16, ASCII case folded).
bool SameProfileName(std::string_view a, std::string_view b);

// The bytes of the byte-order mark that `bytes` begin with, 0 without one.
std::size_t ProfileMarkSize(std::string_view bytes);

}  // namespace durvex::platform
