// The primary interface of CExternalGameManager, as the host calls it.
#pragma once

#include "host/component.h"

namespace durvex::manager {

class ExternalGameManager : public host::Component {
 public:
  virtual ~ExternalGameManager() = default;
  virtual int OnSetLogicFactory() = 0;
};

}  // namespace durvex::manager
