#include "platform/registry_file.h"

#include "platform/posix/registry_format.h"

namespace durvex::platform {

RegistryFileValues::RegistryFileValues(std::string_view fileBytes)
    : content_(std::make_unique<posix::RegistryContent>(fileBytes)) {}

RegistryFileValues::~RegistryFileValues() = default;

bool RegistryFileValues::Holds(std::u16string_view keyPath, std::u16string_view valueName) const {
  return content_->Find(keyPath, valueName) != nullptr;
}

}  // namespace durvex::platform
