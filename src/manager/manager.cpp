#include "manager/manager.h"

namespace durvex::manager {

CExternalGameManager::CExternalGameManager() {
  logClient.Open(u"ExternalGame", u"CExternalGameManager");
}

}  // namespace durvex::manager
