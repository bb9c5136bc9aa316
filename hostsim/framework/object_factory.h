// A host object factory: makes the catalog's classes and takes them back. The host has one per
// role (the general ObjectFactory of GetFactory(5), the UI and storage factories, and the
// LogicFactory's own Create), each named so that a give-back to the wrong one is caught.
#pragma once

#include <string>

#include "host/framework.h"

namespace hostsim {

class Host;

// Shared by every factory: makes an object of the catalog, or null (unknown class, or a fault).
// `factory` names the factory in the transcript; `self` tells it apart from another factory of
// the same name (the storage factory of a second LogicFactory).
void* CreateFromCatalog(Host& host, const std::string& factory, const void* self, void* owner,
                        const char16_t* module, std::uint32_t id);
void DestroyToFactory(Host& host, const std::string& factory, const void* self, void* object,
                      int flag);

class SimObjectFactory final : public durvex::host::ObjectFactory {
 public:
  SimObjectFactory(Host& host, std::string name) : host_(host), name_(std::move(name)) {}

  void* Create(void* owner, const char16_t* moduleFileName, std::uint32_t id) override;
  void Destroy(void* object, int flag) override;

  const std::string& name() const { return name_; }

 private:
  Host& host_;
  std::string name_;
};

}  // namespace hostsim
