// The primary interface of CMoskDirectoryBrowseUILogic, as the host calls it.
#pragma once

#include "host/component.h"

namespace durvex::dialog {

class DirectoryBrowseUILogic : public host::Component {
 public:
  virtual ~DirectoryBrowseUILogic() = default;
  virtual int OnSetLogicFactory() = 0;
};

}  // namespace durvex::dialog
