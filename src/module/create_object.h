// The module's only export.
#pragma once

#include <cstdint>

#include "host/component.h"
#include "platform/export.h"

// A new component of that class, or null for an unknown class id or a failed allocation.
DURVEX_EXPORT durvex::host::Component* DURVEX_CDECL CreateObject(std::uint32_t classId);
