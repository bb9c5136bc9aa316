// The POSIX backend's INI reader, answering as the Windows profile functions do.
//
// Rules, in short: the encoding comes from the first bytes; a line ends at any run of CR and LF;
// lines, names and values are trimmed of U+0009 to U+000D, U+001A and U+0020, and then a NUL
// ends the name or value it stands in; "[name]" opens a section and only the first section of a
// name is searched; the first line of a key wins, and a line without '=' is a key without a
// value; there are no comments; names match without regard to ASCII case; one pair of matching
// quotes around a value or a default is dropped before the cut to the capacity.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/posix/text_file.h"

namespace durvex::platform::posix {

// A profile file's text in its own units: UTF-8 bytes, or UTF-16 units in this machine's
// order. It points into the FileBytes it was made from.
struct ProfileText {
  std::string_view utf8;
  std::u16string_view units;
  bool isUtf16 = false;

  // Calls `read` with the text that is in force: the bytes or the units.
  template <class Read>
  decltype(auto) Visit(Read&& read) const {
    return isUtf16 ? read(units) : read(utf8);
  }
};

// The text of a file's bytes, by their first bytes: EF BB BF marks UTF-8, FF FE UTF-16LE,
// FE FF UTF-16BE (the mark is dropped, an odd last byte too); any other content is UTF-8.
// UTF-16 in the other byte order is turned around where it lies.
ProfileText ResolveText(FileBytes& file);

// GetPrivateProfileStringW over a file's text: the value, or `defaultValue` without its
// trailing spaces, unquoted and cut to capacity - 1 units into `out` and terminated. Returns
// the units stored; 0 and nothing written for a null `out` or capacity 0.
std::uint32_t ProfileString(const ProfileText& text, const char16_t* section, const char16_t* key,
                            const char16_t* defaultValue, char16_t* out, std::uint32_t capacity);
// The same over a file's bytes (empty for a missing file).
std::uint32_t ProfileString(std::string_view content, const char16_t* section, const char16_t* key,
                            const char16_t* defaultValue, char16_t* out, std::uint32_t capacity);

// GetPrivateProfileIntW over a file's text: `defaultValue` when the value is missing or empty,
// else its leading decimal digits (after whitespace and one sign) modulo 2^32, 0 without digits.
std::uint32_t ProfileInt(const ProfileText& text, const char16_t* section, const char16_t* key,
                         int defaultValue);
std::uint32_t ProfileInt(std::string_view content, const char16_t* section, const char16_t* key,
                         int defaultValue);

// The seam's single reads: the same over the file at `path` ('\' read as '/'), read afresh on
// every call into a buffer that the single reads share, and only as far as the answer needs.
// A missing or unreadable file reads as an empty one.
std::uint32_t ReadProfileString(const char16_t* section, const char16_t* key,
                                const char16_t* defaultValue, char16_t* out, std::uint32_t capacity,
                                const char16_t* path);
std::uint32_t ReadProfileInt(const char16_t* section, const char16_t* key, int defaultValue,
                             const char16_t* path);

// The most memory that the profile reads keep between operations, the single reads' room and
// the snapshot kept for the next one together: a larger room goes back.
inline constexpr std::size_t kKeptProfileBytes = std::size_t{64} * 1024;
// The memory that the single reads keep now.
std::size_t KeptReadBytes();
// The memory that the snapshot kept for the next one holds now.
std::size_t KeptSnapshotBytes();

}  // namespace durvex::platform::posix
