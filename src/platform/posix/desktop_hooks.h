// The one notice that the POSIX backend still finds in the process: shell open tells an
// embedding process (a stand-in host, a test) that provides this function with default
// visibility of each program it starts. The desktop's other operations reach such a process
// through the observed module's observer (platform/observer.h).
#pragma once

extern "C" {

// Told of every program that shell open starts, as the module handed it over, just before it
// starts; it observes only.
using DurvexDesktopShellOpened = void (*)(const char16_t* file, const char16_t* parameters);
}

namespace durvex::platform::posix {

// The hook of that name in the process's global scope, or null.
void* FindDesktopHook(const char* name);

template <class Hook>
Hook DesktopHook(const char* name) {
  return reinterpret_cast<Hook>(FindDesktopHook(name));
}

}  // namespace durvex::platform::posix
