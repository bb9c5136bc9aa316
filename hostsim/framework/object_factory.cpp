/*
 * Makes catalog objects for the host's factories and takes them back. The two free functions do
 * the work; a factory adds its name and address, which the accounting receives with each object it
 * keeps and again when one is given back.
 */
#include "hostsim/framework/object_factory.h"

#include <cstdio>

#include "hostsim/core/catalog.h"
#include "hostsim/core/host.h"

namespace hostsim {
namespace {

// A class id as the hosting docs write it: "0x5000002".
std::string ClassId(std::uint32_t id) {
  // The longest text, 0xFFFFFFFF, takes 10 characters and a terminator, 11 of the 16.
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(id));
  return text;
}

}  // namespace

void* CreateFromCatalog(Host& host, const std::string& factory, const void* self, void* owner,
                        const char16_t* module, std::uint32_t id) {
  Recorder& recorder = host.recorder();
  // Done first, so that the owner has a name when the call line is built.
  recorder.Name(owner, "owner");
  const std::string call = recorder.Call(factory + ".Create", owner, module, ClassId(id));
  const ObjectClass* objectClass = FindObjectClass(module, id);
  const bool counted = host.faults().Countdown(factory + ".Create");
  void* made = nullptr;
  if (objectClass != nullptr && !counted && !host.faults().CreateFails(module, id)) {
    if (std::unique_ptr<HostObject> object = objectClass->make(host, owner)) {
      made = host.accounting().Keep(std::move(object), objectClass->name, owner, factory, self);
    }
  }
  // Written after make, so lines recorded during construction come before this one.
  recorder.Record(call + " -> " + recorder.Name(made));
  return made;
}

void DestroyToFactory(Host& host, const std::string& factory, const void* self, void* object,
                      int flag) {
  // Recorded first, so the line stands before whatever the give-back records.
  host.recorder().Record(host.recorder().Call(factory + ".Destroy", object, flag));
  host.accounting().GiveBack(object, factory, self);
}

void* SimObjectFactory::Create(void* owner, const char16_t* moduleFileName, std::uint32_t id) {
  return CreateFromCatalog(host_, name_, this, owner, moduleFileName, id);
}

void SimObjectFactory::Destroy(void* object, int flag) {
  DestroyToFactory(host_, name_, this, object, flag);
}

}  // namespace hostsim
