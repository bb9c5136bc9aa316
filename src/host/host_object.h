// A host object that the module made through a host factory, held with the factory that made
// it. It goes back by one rule, the same for every object: through the factory that the host
// hands out at that moment, else through the one that made it, so that an object is never left
// behind because the host no longer hands out a factory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "host/framework.h"

namespace durvex::host {

// Where something made or registered through a host service goes back: the service at hand,
// else the one it was made or registered with.
template <class Service>
Service* GiverOf(Service* atHand, Service* maker) {
  return atHand != nullptr ? atHand : maker;
}

template <class Object, class Factory = ObjectFactory>
class HostObject {
 public:
  HostObject() = default;
  // Holds `object`, made by `maker`; empty when `object` is null.
  HostObject(Object* object, Factory* maker)
      : object_(object), maker_(object != nullptr ? maker : nullptr) {}
  // What `maker` makes with Create(owner, module, id); empty without a maker or an object.
  static HostObject Make(Factory* maker, void* owner, const char16_t* module, std::uint32_t id) {
    if (maker == nullptr) return {};
    return {static_cast<Object*>(maker->Create(owner, module, id)), maker};
  }
  // A holder that still holds its object gives it back to its maker.
  ~HostObject() { GiveBack(nullptr); }
  HostObject(HostObject&& other) noexcept
      : object_(std::exchange(other.object_, nullptr)),
        maker_(std::exchange(other.maker_, nullptr)) {}
  HostObject& operator=(HostObject&& other) noexcept {
    if (this != &other) {
      GiveBack(nullptr);
      object_ = std::exchange(other.object_, nullptr);
      maker_ = std::exchange(other.maker_, nullptr);
    }
    return *this;
  }
  HostObject(const HostObject&) = delete;
  HostObject& operator=(const HostObject&) = delete;

  Object* get() const { return object_; }
  Object* operator->() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }
  bool operator==(std::nullptr_t) const { return object_ == nullptr; }
  Factory* maker() const { return maker_; }

  // Gives the object back with Destroy(object, 0) through GiverOf(atHand(), maker);
  // `atHand` is asked only when there is an object, as the host sees it asked. Empty after.
  template <class AtHand>
  void GiveBackTo(AtHand&& atHand) {
    if (object_ == nullptr) return;
    Factory* giver = GiverOf<Factory>(atHand(), maker_);
    Object* object = std::exchange(object_, nullptr);
    maker_ = nullptr;
    if (giver != nullptr) giver->Destroy(object, 0);
  }
  void GiveBack(Factory* atHand) {
    GiveBackTo([atHand] { return atHand; });
  }
  // Lets go of the object without giving it back: whoever takes it gives it back.
  Object* release() {
    maker_ = nullptr;
    return std::exchange(object_, nullptr);
  }

 private:
  Object* object_ = nullptr;
  Factory* maker_ = nullptr;  // the factory that made `object_`; null when empty
};

}  // namespace durvex::host
