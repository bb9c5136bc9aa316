// The primary interface of CExternalGameLocator, as the host calls it.
#pragma once

#include "host/component.h"

namespace durvex::locator {

class ExternalGameLocator : public host::Component {
 public:
  virtual ~ExternalGameLocator() = default;
  virtual int OnSetLogicFactory() = 0;
};

}  // namespace durvex::locator
