// The host modules' exports that the module looks up in the already loaded modules: the
// object factory and allocator of "Oxtane.dll" and the log of "Plavir.dll". Each result is
// kept for the process's life once it is non-null; a null result is fetched again next time.
#pragma once

#include "host/framework.h"
#include "host/log.h"

namespace durvex::host {

// GetFactory(5) of "Oxtane.dll", or null.
ObjectFactory* GetObjectFactory();
// GetFactory(8) of "Oxtane.dll", or null.
HostAllocator* GetHostAllocator();
// GetLog() of "Plavir.dll", or null.
HostLog* GetHostLog();

// The exports' signatures (cdecl).
using GetFactoryFunction = void* (*)(int which);
using GetLogFunction = HostLog* (*)();

}  // namespace durvex::host
