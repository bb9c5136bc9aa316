// A profile file's sections and keys as the module's profile reader reads them: the encoding
// from the byte-order mark, the lines, the trimming, the headers, the split at the first '=' and
// the names that match without regard to ASCII case, all by the reader's own code. For the
// tools, which explain what the module read or edit a file that it reads; the module itself
// reads through the seam.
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

// A file's text as the POSIX reader decodes it: by its byte-order mark, else UTF-8 with every
// byte that is not valid UTF-8 as U+FFFD.
std::u16string DecodeProfileText(std::string_view bytes);

// One line of a profile's text and what the reader makes of it. A line ends at the first CR or
// LF; the run of line ends after it belongs to it, so that the lines, each up to `next`, make
// the text again. Only the first line can be empty (a text that begins with a line end).
struct ProfileLine {
  enum class Kind { kBlank, kHeader, kKey };
  std::size_t begin = 0;  // the line's first unit in the text
  std::size_t end = 0;    // the unit after its last, before its line ends
  std::size_t next = 0;   // the next line's first unit, after the line ends
  Kind kind = Kind::kBlank;
  std::u16string_view name;  // a header's section name or a key's name, inside the text
};

// The lines of `text`, in order; the names point into `text`.
std::vector<ProfileLine> ProfileLines(std::u16string_view text);

// Two UTF-16 names are the same to the reader (ASCII case folded).
bool SameProfileName(std::u16string_view a, std::u16string_view b);

// A section or key name as the reader looks it up: without the whitespace around it.
std::u16string_view ProfileName(std::u16string_view name);

// What the reader reads for `key` in section `section` of `text`, without its pair of quotes
// (inside `text`); none when it finds no such key.
std::optional<std::u16string_view> FindProfileValue(std::u16string_view text,
                                                    std::u16string_view section,
                                                    std::u16string_view key);

}  // namespace durvex::platform
