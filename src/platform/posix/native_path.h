// File names on POSIX: the module's UTF-16 paths as UTF-8, with '\' read as '/'.
#pragma once

#include <string>

namespace durvex::platform::posix {

std::string NativePath(const char16_t* path);

}  // namespace durvex::platform::posix
