/*
 * Looks up host exports by name on first use and keeps the pointers they return in file-level
 * variables, without locking.
 */
#include "host/host_modules.h"

#include "platform/platform.h"

namespace durvex::host {
namespace {

// Cached results; the host's UI thread is the only caller.
ObjectFactory* objectFactory = nullptr;
HostAllocator* hostAllocator = nullptr;
HostLog* hostLog = nullptr;

void* CallGetFactory(int which) {
  auto getFactory =
      reinterpret_cast<GetFactoryFunction>(platform::FindLoadedExport(u"Oxtane.dll", "GetFactory"));
  // A missing export and a factory that returns null give callers the same null.
  return getFactory != nullptr ? getFactory(which) : nullptr;
}

}  // namespace

ObjectFactory* GetObjectFactory() {
  if (objectFactory == nullptr) {
    // The export returns void*, so the id alone decides which type this cast may name.
    objectFactory = static_cast<ObjectFactory*>(CallGetFactory(kObjectFactoryId));
  }
  return objectFactory;
}

HostAllocator* GetHostAllocator() {
  if (hostAllocator == nullptr) {
    hostAllocator = static_cast<HostAllocator*>(CallGetFactory(kAllocatorId));
  }
  return hostAllocator;
}

HostLog* GetHostLog() {
  if (hostLog == nullptr) {
    auto getLog =
        reinterpret_cast<GetLogFunction>(platform::FindLoadedExport(u"Plavir.dll", "GetLog"));
    if (getLog != nullptr) hostLog = getLog();
  }
  return hostLog;
}

}  // namespace durvex::host
