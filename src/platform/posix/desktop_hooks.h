// The notices that the POSIX backend still finds in the process: shell open tells an embedding
// process (a stand-in host, a test) that provides these functions with default visibility of
// each program it starts and of each it could not start. The desktop's other operations reach such
// a process through the observed module's observer (platform/observer.h).
#pragma once

#include <cstdint>

extern "C" {

// Told of every program that shell open starts, as the module handed it over, just before it
// starts; it observes only.
using DurvexDesktopShellOpened = void (*)(const char16_t* file, const char16_t* parameters);
// Told of a program that shell open could not start, with the code it answers the module
// (platform.h: kShellFileNotFound ...); it observes only.
using DurvexDesktopShellOpenFailed = void (*)(const char16_t* file, std::uint32_t code);
}

namespace durvex::platform::posix {

// The hook of that name in the process's global scope, or null.
void* FindDesktopHook(const char* name);

template <class Hook>
Hook DesktopHook(const char* name) {
  return reinterpret_cast<Hook>(FindDesktopHook(name));
}

}  // namespace durvex::platform::posix
