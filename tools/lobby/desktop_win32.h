// The lobby's desktop on Windows: the module's calls to the system's folder picker, windows by
// caption, GDI and shell open, routed to the stand-in desktop of the current host.
#pragma once

#include <windows.h>

namespace lobby {

// Points the import slots of `module` for those system functions at the stand-in desktop.
// Shell open still starts the program for real, after the desktop is told of it.
void RouteDesktop(HMODULE module);

}  // namespace lobby
