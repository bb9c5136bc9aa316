// What every component class shares: the common protocol after GetClassId, the log client and
// the borrowed LogicFactory.
//
// `Interface` is the class's primary interface: host::Component, then the class's own
// operations, its virtual destructor and the pure hook `OnSetLogicFactory`.
#pragma once

#include "host/framework.h"
#include "host/log_client.h"

namespace durvex::component {

template <class Interface>
class ComponentBase : public Interface {
 public:
  int GetVersion() override { return 1; }

  void Release() override { delete this; }

  int SetLogicFactory(host::LogicFactory* factory) override {
    logicFactory = factory;
    try {
      return this->OnSetLogicFactory();
    } catch (...) {
      return 0;
    }
  }

  // Without services of its own to fetch, a component is ready exactly when it has a factory.
  int OnSetLogicFactory() override { return logicFactory != nullptr ? 1 : 0; }

  host::LogClient logClient;
  // Borrowed from the host; never destroyed by the component.
  host::LogicFactory* logicFactory = nullptr;
};

}  // namespace durvex::component
