// The primary interface of CMoskDirectoryBrowseUILogic, as the host calls it.
#pragma once

#include "host/component.h"
#include "platform/platform.h"

namespace durvex::dialog {

class DirectoryBrowseUILogic : public host::Component {
 public:
  // Runs the modal dialog, owned by `ownerWindow`, in which the user picks a download
  // directory; the path box first shows `initialDirectory` (null, empty or too long: the
  // default download directory). Returns the chosen directory, valid until the object is
  // destroyed, or null when the user cancelled or nothing was chosen.
  virtual const char16_t* ShowBrowseDialog(platform::WindowHandle ownerWindow,
                                           const char16_t* initialDirectory) = 0;
  virtual ~DirectoryBrowseUILogic() = default;
  virtual int OnSetLogicFactory() = 0;
};

}  // namespace durvex::dialog
