// An object that a stand-in host factory made and keeps until it is given back.
#pragma once

namespace hostsim {

class HostObject {
 public:
  virtual ~HostObject() = default;
  // The interface pointer handed to the module.
  virtual void* Interface() = 0;
};

// The usual case: the object is its own one interface.
template <class Face>
class HostObjectOf : public HostObject, public Face {
 public:
  void* Interface() override { return static_cast<Face*>(this); }
};

}  // namespace hostsim
