// CMoskDirectoryBrowseUILogic: the modal dialog in which the user picks a download directory.
#pragma once

#include "dialog/directory_dialog_interface.h"
#include "module/class_ids.h"
#include "module/component_base.h"

namespace durvex::dialog {

class CMoskDirectoryBrowseUILogic final : public module::ComponentBase<DirectoryBrowseUILogic> {
 public:
  CMoskDirectoryBrowseUILogic();
  int GetClassId() override { return module::kDirectoryDialogClassId; }
};

}  // namespace durvex::dialog
