// The module's only export.
#pragma once

#include <cstdint>

#include "host/component.h"

#if defined(_WIN32)
#define DURVEX_EXPORT extern "C" __declspec(dllexport)
#define DURVEX_CDECL __cdecl
#else
#define DURVEX_EXPORT extern "C" __attribute__((visibility("default")))
#define DURVEX_CDECL
#endif

// A new component of that class, or null for an unknown class id or a failed allocation.
DURVEX_EXPORT durvex::host::Component* DURVEX_CDECL CreateObject(std::uint32_t classId);
