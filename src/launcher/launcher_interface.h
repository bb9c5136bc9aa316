// The primary interface of CExternalGameLauncher, as the host calls it.
#pragma once

#include "host/component.h"

namespace durvex::launcher {

class ExternalGameLauncher : public host::Component {
 public:
  virtual ~ExternalGameLauncher() = default;
  virtual int OnSetLogicFactory() = 0;
};

}  // namespace durvex::launcher
