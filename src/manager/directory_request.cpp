// The download-directory request: the dialog runs for the length of one call.
#include <memory>

#include "dialog/directory_dialog.h"
#include "manager/manager.h"
#include "support/paths.h"
#include "support/text.h"

namespace durvex::manager {

int CExternalGameManager::BrowseDownloadDirectory(const char16_t* initialDirectory, char16_t* out,
                                                  int capacity) {
  logClient.Trace(u"BrowseDownloadDirectory() enter");
  int result = 0;
  std::unique_ptr<dialog::CMoskDirectoryBrowseUILogic> dialog;
  try {
    // Made directly, and handed the factory the way the host hands one to a component.
    dialog = std::make_unique<dialog::CMoskDirectoryBrowseUILogic>();
    dialog->logicFactory = logicFactory;
    dialog->OnSetLogicFactory();
    const char16_t* chosen = dialog->ShowBrowseDialog(ownerWindow_, initialDirectory);
    if (chosen != nullptr && out != nullptr && capacity > 0)
      result = support::SafeCopy(out, capacity, chosen);
  } catch (...) {
    result = 0;
  }
  logClient.Trace(u"BrowseDownloadDirectory() exit %s", result != 0 ? u"success" : u"error");
  return result;
}

}  // namespace durvex::manager
