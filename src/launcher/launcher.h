// CExternalGameLauncher: keeps the user's number and password hash and starts a game.
#pragma once

#include "launcher/launcher_interface.h"
#include "module/class_ids.h"
#include "module/component_base.h"

namespace durvex::launcher {

class CExternalGameLauncher final : public module::ComponentBase<ExternalGameLauncher> {
 public:
  CExternalGameLauncher();
  int GetClassId() override { return module::kLauncherClassId; }
};

}  // namespace durvex::launcher
