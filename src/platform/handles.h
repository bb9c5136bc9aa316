// The handle types of the system, and nothing else: the host interfaces take them from here
// without seeing the OS operations.
#pragma once

#include <cstdint>

namespace durvex::platform {

// A GDI object: a font or an image; 0 is none.
using GdiHandle = std::uintptr_t;
// A top-level window of the system; 0 is none.
using WindowHandle = std::uintptr_t;
// An item that the folder picker returned; null is none (the user cancelled).
using FolderItem = void*;

}  // namespace durvex::platform
