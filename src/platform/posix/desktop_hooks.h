// The stand-in desktop of a POSIX host process.
//
// POSIX has no system folder picker, no top-level windows found by caption, no GDI and no
// debugger output stream. An embedding process (a stand-in host, a test) may provide any of
// these functions with default visibility; the backend finds them in the process's global
// scope at each call. Without one the operation behaves as on a desktop with nothing on it:
// the picker reports a cancel, no window is found, debugger output goes nowhere, and the backend
// makes fonts itself, counting them apart from the host's images deleted through it.
#pragma once

#include <cstdint>

#include "platform/platform.h"

extern "C" {

// Debugger output: one text, NUL-terminated.
using DurvexDesktopDebugOutput = void (*)(const char16_t* text);

// The folder picker. Writes the display name (260 units) and, for an item that has a
// file-system path, the path (260 units). Returns 0 for a cancel, 1 for an item with a path,
// 2 for an item without one.
using DurvexDesktopBrowseForFolder = int (*)(std::uintptr_t owner, const char16_t* title,
                                             char16_t* displayName, char16_t* path);

// Told of every program that shell open starts, as the module handed it over, just before it
// starts; it observes only.
using DurvexDesktopShellOpened = void (*)(const char16_t* file, const char16_t* parameters);
// Told of a program that shell open could not start, with the code it answers the module
// (platform.h: kShellFileNotFound ...); it observes only.
using DurvexDesktopShellOpenFailed = void (*)(const char16_t* file, std::uint32_t code);

using DurvexDesktopFindWindow = std::uintptr_t (*)(const char16_t* caption);
using DurvexDesktopShowWindow = void (*)(std::uintptr_t window, int command);
using DurvexDesktopBringWindowToTop = void (*)(std::uintptr_t window);

// GDI: fonts made and objects (fonts and images) deleted.
using DurvexDesktopCreateFont =
    std::uintptr_t (*)(const durvex::platform::FontAttributes* attributes);
using DurvexDesktopDeleteObject = void (*)(std::uintptr_t object);
}

namespace durvex::platform::posix {

// The hook of that name in the process's global scope, or null.
void* FindDesktopHook(const char* name);

template <class Hook>
Hook DesktopHook(const char* name) {
  return reinterpret_cast<Hook>(FindDesktopHook(name));
}

}  // namespace durvex::platform::posix
