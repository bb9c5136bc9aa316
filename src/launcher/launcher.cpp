#include "launcher/launcher.h"

namespace durvex::launcher {

CExternalGameLauncher::CExternalGameLauncher() {
  logClient.Open(u"ExternalGame", u"CExternalGameManager");
}

}  // namespace durvex::launcher
