/*
 * Gives a component its way into the host: objects by class id, the UI and storage factories, and
 * host-wide services. SimGlobalInterfaces makes a service from the catalog on first request and
 * owns it from then on. The resource manager and the event hub come from that same registry, under
 * ids of their own, so repeated calls yield the same object. GetInterface and Handed put the fault
 * checks and the transcript in front of the module; a direct call to Service passes both by.
 */
#include "hostsim/framework/logic_factory.h"

#include "hostsim/core/catalog.h"
#include "hostsim/core/host.h"

namespace hostsim {

HostObject* SimGlobalInterfaces::Service(std::uint32_t id) {
  auto found = services_.find(id);
  if (found != services_.end()) return found->second.get();
  const GlobalService* service = FindGlobalService(id);
  // A miss is not stored, so the catalog is asked again next time; a null from make is stored
  // below and stays null.
  if (service == nullptr) return nullptr;
  std::unique_ptr<HostObject> made = service->make(host_);
  HostObject* kept = made.get();
  // The name goes to the interface pointer, since that is what GetInterface records and returns.
  if (kept != nullptr) host_.recorder().Name(kept->Interface(), service->name);
  services_[id] = std::move(made);
  return kept;
}

void* SimGlobalInterfaces::GetInterface(std::uint32_t id) {
  const bool counted = host_.faults().Countdown("GlobalInterfaces.GetInterface");
  const bool fails = host_.faults().GlobalLookupFails(id) || counted;
  // A missing or failing id does not reach Service, so a faulted lookup does not make the object.
  HostObject* service = host_.faults().MissingGlobal(id) || fails ? nullptr : Service(id);
  void* interface = service != nullptr ? service->Interface() : nullptr;
  host_.recorder().Record(host_.recorder().Call("GlobalInterfaces.GetInterface", id) + " -> " +
                          host_.recorder().Name(interface));
  return interface;
}

SimLogicFactory::SimLogicFactory(Host& host)
    : host_(host),
      uiFactory_(host, "UIFactory"),
      storageFactory_(host, "StorageFactory"),
      globals_(host) {}

void* SimLogicFactory::Create(void* owner, const char16_t* moduleFileName, std::uint32_t classId) {
  return CreateFromCatalog(host_, "LogicFactory", this, owner, moduleFileName, classId);
}

void SimLogicFactory::Destroy(void* object, int flag) {
  DestroyToFactory(host_, "LogicFactory", this, object, flag);
}

template <class Interface>
Interface* SimLogicFactory::Handed(const char* serviceName, const char* operation,
                                   Interface* service) {
  // Called first, so the countdown runs even when the service is missing.
  const bool counted = host_.faults().Countdown(std::string("LogicFactory.") + operation);
  Interface* handed = counted || host_.faults().Missing(serviceName) ? nullptr : service;
  host_.recorder().Record(std::string("LogicFactory.") + operation + "() -> " +
                          host_.recorder().Name(handed, serviceName));
  return handed;
}

durvex::host::ObjectFactory* SimLogicFactory::GetUIFactory() {
  // The template argument is spelled out because &uiFactory_ alone would make Interface the
  // concrete SimObjectFactory.
  return Handed<durvex::host::ObjectFactory>(service::kUIFactory, "GetUIFactory", &uiFactory_);
}

durvex::host::ObjectFactory* SimLogicFactory::GetStorageFactory() {
  return Handed<durvex::host::ObjectFactory>(service::kStorageFactory, "GetStorageFactory",
                                             &storageFactory_);
}

durvex::host::ResourceManager* SimLogicFactory::GetResourceManager() {
  // The service is made here even if Handed then answers null, because the fault check comes
  // after.
  HostObject* service = globals_.Service(kResourceManagerService);
  auto* manager = service != nullptr
                      ? static_cast<durvex::host::ResourceManager*>(service->Interface())
                      : nullptr;
  return Handed(service::kResourceManager, "GetResourceManager", manager);
}

durvex::host::GlobalInterfaces* SimLogicFactory::GetGlobalInterfaces() {
  return Handed<durvex::host::GlobalInterfaces>(service::kGlobalInterfaces, "GetGlobalInterfaces",
                                                &globals_);
}

durvex::host::EventHub* SimLogicFactory::GetEventHub() {
  HostObject* service = globals_.Service(kEventHubService);
  auto* hub =
      service != nullptr ? static_cast<durvex::host::EventHub*>(service->Interface()) : nullptr;
  return Handed(service::kEventHub, "GetEventHub", hub);
}

}  // namespace hostsim
