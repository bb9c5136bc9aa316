// File names on POSIX: the module's UTF-16 paths as UTF-8, with '\' read as '/'.
#pragma once

#include <string>

namespace durvex::platform::posix {

// The native name of `path`; empty, which names no file, unless `path` is fully qualified (it
// begins with '/' and holds no ':'). A drive, drive-relative, stream or network form, or any
// relative path, is thus never resolved against the current directory.
std::string NativePath(const char16_t* path);

}  // namespace durvex::platform::posix
