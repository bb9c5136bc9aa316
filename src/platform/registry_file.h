// For the tools on POSIX: the values that a .reg file sets, as the module's registry store
// imports them, so that an explanation can look beyond the one value that the module read.
#pragma once

#include <memory>
#include <string_view>

namespace durvex::platform {

namespace posix {
class RegistryContent;
}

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
