// The observed module's reads, as its OS operations hand over their arguments: where each
// profile read has its section, its key and its file. The snapshot reads take the snapshot
// first and their file from the snapshot's opening (openProfileSnapshot, whose file comes first).
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <optional>
#include <string_view>

namespace lobby {

struct ProfileReadShape {
  std::string_view operation;
  std::size_t section;              // the index of the section; the key follows it
  std::optional<std::size_t> file;  // the index of the file, or none for a snapshot read
  bool text;                        // a text read (else an integer)
};

inline constexpr ProfileReadShape kProfileReads[] = {
    {"readProfileString", 0, 5, true},
    {"readProfileInt", 0, 3, false},
    {"readSnapshotString", 1, std::nullopt, true},
    {"readSnapshotInt", 1, std::nullopt, false},
};
inline constexpr std::string_view kOpenSnapshot = "openProfileSnapshot";
inline constexpr std::string_view kReadRegistry = "readRegistryValue";

// The shape of `operation`, or null when it is no profile read.
inline const ProfileReadShape* FindProfileRead(std::string_view operation) {
  const auto* found = std::find_if(
      std::begin(kProfileReads), std::end(kProfileReads),
      [operation](const ProfileReadShape& shape) { return shape.operation == operation; });
  return found != std::end(kProfileReads) ? found : nullptr;
}

}  // namespace lobby
