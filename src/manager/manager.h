// CExternalGameManager: the component that the host's game tree talks to.
#pragma once

#include "manager/manager_interface.h"
#include "module/class_ids.h"
#include "module/component_base.h"

namespace durvex::manager {

class CExternalGameManager final : public module::ComponentBase<ExternalGameManager> {
 public:
  CExternalGameManager();
  int GetClassId() override { return module::kManagerClassId; }
};

}  // namespace durvex::manager
