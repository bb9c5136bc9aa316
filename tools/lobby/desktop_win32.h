// The lobby's desktop on Windows: the module's shell open told to the stand-in desktop of the
// current host (its other desktop operations reach the desktop through the observer).
#pragma once

#include <windows.h>

namespace lobby {

// Points the import slot of `module` for ShellExecuteW at the stand-in desktop, which is told
// of the program before it is started for real.
void RouteDesktop(HMODULE module);

}  // namespace lobby
