// The protocol that every component's primary interface begins with.
#pragma once

namespace durvex::host {

class LogicFactory;

// Slots 1 to 4 of every component's primary interface. A class's own interface adds its own
// operations, then its virtual destructor, then the hook `OnSetLogicFactory`.
class Component {
 public:
  // Always 1.
  virtual int GetVersion() = 0;
  // The class id that `CreateObject` made the object for.
  virtual int GetClassId() = 0;
  // Destroys the object and returns its memory to the module.
  virtual void Release() = 0;
  // Stores `factory` (null included), then fetches the host services the class needs;
  // returns what the hook returned.
  virtual int SetLogicFactory(LogicFactory* factory) = 0;

 protected:
  ~Component() = default;
};

}  // namespace durvex::host
