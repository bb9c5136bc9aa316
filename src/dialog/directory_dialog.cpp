#include "dialog/directory_dialog.h"

namespace durvex::dialog {

CMoskDirectoryBrowseUILogic::CMoskDirectoryBrowseUILogic() {
  logClient.Open(u"ExternalGame", u"CMoskDirectoryBrowseUILogic");
}

}  // namespace durvex::dialog
