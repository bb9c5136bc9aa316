// The LogicFactory that the host hands every component, and the global-interface registry.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "host/framework.h"
#include "hostsim/core/host_object.h"
#include "hostsim/framework/object_factory.h"

namespace hostsim {

class Host;

class SimGlobalInterfaces final : public durvex::host::GlobalInterfaces {
 public:
  explicit SimGlobalInterfaces(Host& host) : host_(host) {}
  void* GetInterface(std::uint32_t id) override;

  // The service behind `id`, made on first use and kept for the host's life; null when the
  // catalog has none. Not recorded, not subject to faults: for scripts and tests.
  HostObject* Service(std::uint32_t id);

 private:
  Host& host_;
  std::map<std::uint32_t, std::unique_ptr<HostObject>> services_;
};

class SimLogicFactory final : public durvex::host::LogicFactory {
 public:
  explicit SimLogicFactory(Host& host);

  void* Create(void* owner, const char16_t* moduleFileName, std::uint32_t classId) override;
  void Destroy(void* object, int flag) override;
  durvex::host::ObjectFactory* GetUIFactory() override;
  durvex::host::ObjectFactory* GetStorageFactory() override;
  durvex::host::ResourceManager* GetResourceManager() override;
  durvex::host::GlobalInterfaces* GetGlobalInterfaces() override;
  durvex::host::EventHub* GetEventHub() override;

  SimGlobalInterfaces& globals() { return globals_; }

 private:
  // Records the hand-out of `service`, or of null when `serviceName` is missing.
  template <class Interface>
  Interface* Handed(const char* serviceName, const char* operation, Interface* service);

  Host& host_;
  SimObjectFactory uiFactory_;
  SimObjectFactory storageFactory_;
  SimGlobalInterfaces globals_;
};

// Host-wide services that are not global interfaces get catalog ids of their own.
inline constexpr std::uint32_t kResourceManagerService = 0xF0000001;
inline constexpr std::uint32_t kEventHubService = 0xF0000002;

}  // namespace hostsim
