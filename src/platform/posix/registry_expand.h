// The text of an expandable string value (REG_EXPAND_SZ, hex(2): in a .reg file) as a registry
// read hands it back: each %NAME% replaced by the environment variable's value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace durvex::platform::posix {

// The longest expanded text, terminator included, as Windows bounds its expansion.
inline constexpr std::size_t kMaxExpandedUnits = std::size_t{32} * 1024;

// The value of the variable `name`, or nullopt when none is set.
using VariableLookup = std::function<std::optional<std::u16string>(std::u16string_view name)>;

// `text` with each %NAME% that names a variable replaced by its value; a %NAME% that names
// none stays as it stands, and so does a % without a closing one. nullopt when the result
// would take more than `maxUnits` units.
std::optional<std::u16string> ExpandVariables(std::u16string_view text,
                                              const VariableLookup& lookup, std::size_t maxUnits);

// A variable of this process's environment, its name matched as Windows matches it, without
// regard to ASCII letter case (a variable of exactly that name first, then the first in the
// environment's order); the value read as UTF-8.
std::optional<std::u16string> EnvironmentVariable(std::u16string_view name);

// The data of an expandable string value as the registry read answers it: the units up to
// its first NUL expanded from the environment, with a terminator when the data had one.
// nullopt when the expansion is longer than kMaxExpandedUnits.
std::optional<std::vector<std::uint8_t>> ExpandedStringData(const std::vector<std::uint8_t>& data);

}  // namespace durvex::platform::posix
