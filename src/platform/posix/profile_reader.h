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
#include <optional>
#include <string>
#include <string_view>

namespace durvex::platform::posix {

// The raw value of `key` in the first section named `section` of a file's bytes (both names
// already trimmed): trimmed, ended at a NUL, quotes kept. nullopt when the section or the key is
// missing or the key's line has no '='.
std::optional<std::u16string> FindProfileValue(std::string_view content,
                                               std::u16string_view section,
                                               std::u16string_view key);

// GetPrivateProfileStringW over a file's bytes (empty for a missing file): the value, or
// `defaultValue` without its trailing spaces, unquoted and cut to capacity - 1 units into `out`
// and terminated. Returns the units stored; 0 and nothing written for a null `out` or capacity 0.
std::uint32_t ProfileString(std::string_view content, const char16_t* section, const char16_t* key,
                            const char16_t* defaultValue, char16_t* out, std::uint32_t capacity);

// GetPrivateProfileIntW over a file's bytes: `defaultValue` when the value is missing or empty,
// else its leading decimal digits (after whitespace and one sign) modulo 2^32, 0 without digits.
std::uint32_t ProfileInt(std::string_view content, const char16_t* section, const char16_t* key,
                         int defaultValue);

// The seam's operations: the same over the file at `path` ('\' read as '/'), read afresh on every
// call. A missing or unreadable file reads as an empty one.
std::uint32_t ReadProfileString(const char16_t* section, const char16_t* key,
                                const char16_t* defaultValue, char16_t* out, std::uint32_t capacity,
                                const char16_t* path);
std::uint32_t ReadProfileInt(const char16_t* section, const char16_t* key, int defaultValue,
                             const char16_t* path);

}  // namespace durvex::platform::posix
