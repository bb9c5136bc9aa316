// The files a lobby run reads and keeps besides the game tree: the registry file that stands for
// the registry, and the state that runs leave in the host directory.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace lobby {

// Serves the module's registry reads from `file` (empty: the module's default). POSIX only:
// on Windows the real registry answers, and an option that would seem to replace it is refused.
// Returns an error for standard error, or empty.
std::string UseRegistryFile(const std::string& file);

// The .reg file that the module's registry reads are served from after UseRegistryFile: the
// one given, else the module's default in `hostDirectory`. Empty on Windows (the real registry).
std::string RegistryFileInUse(const std::filesystem::path& hostDirectory);
// The file in use was named (--registry, or DURVEX_REGISTRY in the environment).
bool RegistryFileGiven();

// The lines of the .reg file `file` that the module's registry does not understand, as the
// module reports them: "FILE:LINE: reason" for the first few, then one line with the number of
// the others. None on Windows, or when the file cannot be read.
std::vector<std::string> RegistryFileWarnings(const std::string& file);

// Removes what earlier runs kept in `hostDirectory`: config/Dynamic/mosk.ini (the saved
// downloads), Download/ (the fetched installers and partial files) and Temp/ (the games'
// configuration files). Returns an error, or empty.
std::string ForgetState(const std::filesystem::path& hostDirectory);

}  // namespace lobby
