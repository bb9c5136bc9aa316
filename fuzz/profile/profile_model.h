// A reference model of the profile reads, written from the reading rules alone and kept
// simple rather than fast: decode the whole file, cut it into lines, walk them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace durvex::fuzz::profile_model {

// The value of `key` in the first section named `section`, trimmed and ended at a NUL, quotes
// still on; nullopt when there is none (or a name is null).
std::optional<std::u16string> FindValue(std::string_view file, const char16_t* section,
                                        const char16_t* key);

// What a string read stores for a capacity of at least one unit: the value or the default,
// unquoted, cut to capacity - 1 units.
std::u16string ReadString(std::string_view file, const char16_t* section, const char16_t* key,
                          const char16_t* defaultValue, std::uint32_t capacity);

std::uint32_t ReadInt(std::string_view file, const char16_t* section, const char16_t* key,
                      int defaultValue);

}  // namespace durvex::fuzz::profile_model
