// CExternalGameLocator: the game configuration file and where a game is installed.
#pragma once

#include "locator/locator_interface.h"
#include "module/class_ids.h"
#include "module/component_base.h"

namespace durvex::locator {

// Opens no log channel: it writes no lines.
class CExternalGameLocator final : public module::ComponentBase<ExternalGameLocator> {
 public:
  int GetClassId() override { return module::kLocatorClassId; }
};

}  // namespace durvex::locator
