// How far apart two names are as a person mistypes them, for "did you mean" hints.
#pragma once

#include <cstddef>
#include <string_view>

namespace lobby {

// Edits from `a` to `b` without regard to ASCII case: a letter added, removed or replaced, or
// two neighbours swapped, each counts one.
std::size_t Distance(std::string_view a, std::string_view b);

// Close enough to be a slip: two edits at most, for a name of three letters or more.
inline bool LooksLikeSlip(std::string_view typed, std::string_view meant) {
  return typed.size() >= 3 && Distance(typed, meant) <= 2;
}

}  // namespace lobby
