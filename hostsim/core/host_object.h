// An object that a stand-in host factory made and keeps until it is given back.
#pragma once

namespace hostsim {

class HostObject {
 public:
  virtual ~HostObject() = default;
  // The interface pointer handed to the module.
  virtual void* Interface() = 0;
  // The module gave the object back: it ends what it was doing (a file store closes its file).
  // The host keeps its memory until it ends, so that a later use is seen, not undefined.
  virtual void GivenBack() {}
};

// The usual case: the object is its own one interface.
template <class Face>
class HostObjectOf : public HostObject, public Face {
 public:
  void* Interface() override { return static_cast<Face*>(this); }
};

}  // namespace hostsim
