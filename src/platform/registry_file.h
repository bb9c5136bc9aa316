// What a tool may ask of the .reg file that stands for the registry in the POSIX build, read as
// the module's registry store reads it (library durvex_registry_format, POSIX builds only).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace durvex::platform {

// The problems of the .reg file at `nativePath` as the store reports them to the host log:
// "FILE:LINE: reason" for each of the first few lines not understood, in the order of the
// file's lines, then one line with the number of the others. nullopt when the file cannot be
// read (missing, not a regular file, larger than the 64 MiB that the store reads).
std::optional<std::vector<std::string>> RegistryFileProblems(const std::string& nativePath);

}  // namespace durvex::platform
