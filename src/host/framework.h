// The host's component framework as the module sees it: object creation, memory, and what
// the LogicFactory hands out. Operations stand in their slot order.
#pragma once

#include <cstdint>

namespace durvex::host {

class ResourceManager;
class EventHub;

// Makes and gives back host objects. `owner` is the calling component, `moduleFileName` the
// host module that implements the object ("Plavir.dll"), `id` the object's 32-bit id.
class ObjectFactory {
 public:
  virtual void* Create(void* owner, const char16_t* moduleFileName, std::uint32_t id) = 0;
  // Gives back an object from Create; the module passes flag 0.
  virtual void Destroy(void* object, int flag) = 0;

 protected:
  ~ObjectFactory() = default;
};

// The host's memory: every block that the module keeps for a host service or hands to one.
class HostAllocator {
 public:
  virtual void* Allocate(void* owner, std::uint32_t byteCount) = 0;
  virtual void Free(void* block) = 0;

 protected:
  ~HostAllocator() = default;
};

// The host's registry of global interfaces (services) by id.
class GlobalInterfaces {
 public:
  // The service with that id, or null.
  virtual void* GetInterface(std::uint32_t id) = 0;

 protected:
  ~GlobalInterfaces() = default;
};

// What the host hands every component with SetLogicFactory.
class LogicFactory {
 public:
  virtual void* Create(void* owner, const char16_t* moduleFileName, std::uint32_t classId) = 0;
  virtual void Destroy(void* object, int flag) = 0;
  // The ObjectFactory of the common-UI module "Trovane.dll".
  virtual ObjectFactory* GetUIFactory() = 0;
  // The ObjectFactory of the storage module "Zemdra.dll".
  virtual ObjectFactory* GetStorageFactory() = 0;
  virtual ResourceManager* GetResourceManager() = 0;
  virtual GlobalInterfaces* GetGlobalInterfaces() = 0;
  virtual EventHub* GetEventHub() = 0;

 protected:
  ~LogicFactory() = default;
};

// Ids the module passes to the host.
inline constexpr std::uint32_t kObjectFactoryId = 5;  // GetFactory: the ObjectFactory
inline constexpr std::uint32_t kAllocatorId = 8;      // GetFactory: the HostAllocator

}  // namespace durvex::host
