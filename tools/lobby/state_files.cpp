#include "state_files.h"

#include <cstdlib>
#include <system_error>

#include "safe_file.h"

#if !defined(_WIN32)
#include "platform/registry_file.h"
#endif

namespace lobby {

std::string UseRegistryFile(const std::string& file) {
  if (file.empty()) return {};
#if defined(_WIN32)
  return "--registry: on Windows the module reads the real registry, which answers for every "
         "run; add the install record there (reg add HKCU\\Software\\...) instead";
#else
  std::error_code error;
  // Made absolute, so that the name still holds if the working directory changes later.
  const std::filesystem::path path = std::filesystem::absolute(file, error);
  if (error || !std::filesystem::is_regular_file(path, error)) {
    return "--registry: no such file: " + file;
  }
  // Read as the module will read it: without blocking, and within the size limit.
  std::string why;
  if (!ReadRegularFile(path, &why)) return "--registry: " + why;
  setenv("DURVEX_REGISTRY", path.c_str(), 1);
  return {};
#endif
}

std::string RegistryFileInUse(const std::filesystem::path& hostDirectory) {
#if defined(_WIN32)
  (void)hostDirectory;
  return {};
#else
  const char* set = std::getenv("DURVEX_REGISTRY");
  // A variable set to an empty text counts as not set, here as in RegistryFileGiven.
  return set != nullptr && set[0] != 0 ? std::string(set)
                                       : (hostDirectory / "registry.reg").string();
#endif
}

bool RegistryFileGiven() {
#if defined(_WIN32)
  return false;
#else
  const char* set = std::getenv("DURVEX_REGISTRY");
  return set != nullptr && set[0] != 0;
#endif
}

std::vector<std::string> RegistryFileWarnings(const std::string& file) {
#if defined(_WIN32)
  (void)file;
  return {};
#else
  return durvex::platform::RegistryFileProblems(file).value_or(std::vector<std::string>{});
#endif
}

std::string ForgetState(const std::filesystem::path& hostDirectory) {
  for (const std::filesystem::path& kept : {hostDirectory / "config" / "Dynamic" / "mosk.ini",
                                            hostDirectory / "Download", hostDirectory / "Temp"}) {
    std::error_code error;
    // A path that does not exist is no error for remove_all, so a first run passes. The first
    // failure ends the loop and leaves the later paths in place.
    std::filesystem::remove_all(kept, error);
    if (error) return "--fresh: cannot remove " + kept.string() + ": " + error.message();
  }
  return {};
}

}  // namespace lobby
