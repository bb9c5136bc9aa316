// What a tool may ask of the .reg file that stands for the registry in the POSIX build, read as
// the module's registry store reads it (library durvex_registry_format, POSIX builds only).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace durvex::platform {

namespace posix {
class RegistryContent;
}

// The problems of the .reg file at `nativePath` as the store reports them to the host log:
// "FILE:LINE: reason" for each of the first few lines not understood, in the order of the
// file's lines, then one line with the number of the others. nullopt when the file cannot be
// read (missing, not a regular file, larger than the 64 MiB that the store reads).
std::optional<std::vector<std::string>> RegistryFileProblems(const std::string& nativePath);

// The values that a .reg file sets, as the store imports them, so that an explanation can look
// beyond the one value that the module read.
class RegistryFileValues {
 public:
  // The values of a .reg file's bytes.
  explicit RegistryFileValues(std::string_view fileBytes);
  ~RegistryFileValues();
  RegistryFileValues(const RegistryFileValues&) = delete;
  RegistryFileValues& operator=(const RegistryFileValues&) = delete;

  // The file sets the value `valueName` (empty: the default value) of the key `keyPath`
  // ("HKEY_...\sub\key").
  bool Holds(std::u16string_view keyPath, std::u16string_view valueName) const;

 private:
  std::unique_ptr<posix::RegistryContent> content_;
};

}  // namespace durvex::platform
