// A look at the registry beyond what the module read, for explanations: whether a value stands
// under another root. On POSIX the .reg file that stands for the registry is read as the
// module's store reads it; on Windows the registry itself answers.
#pragma once

#include <string>
#include <string_view>

namespace lobby {

// Whether the registry holds the value `valueName` (empty: the default value) under
// `root\key`; `regFile` is the .reg file in use on POSIX.
bool RegistryHolds(const std::string& regFile, std::string_view root, std::string_view key,
                   std::string_view valueName);

}  // namespace lobby
