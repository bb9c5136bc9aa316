#include "manager/manager.h"

namespace durvex::manager {

// Waits for the download-directory dialog: until it is there, no directory is chosen.
int CExternalGameManager::BrowseDownloadDirectory(const char16_t*, char16_t*, int) {
  logClient.Trace(u"BrowseDownloadDirectory() enter");
  logClient.Trace(u"BrowseDownloadDirectory() exit %s", u"error");
  return 0;
}

}  // namespace durvex::manager
