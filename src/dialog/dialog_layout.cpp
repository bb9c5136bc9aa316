#include "dialog/dialog_layout.h"

#include "support/format.h"
#include "support/paths.h"

namespace durvex::dialog {

void MakeDefaultDirectory(char16_t (&out)[kDialogPathCapacity]) {
  // Neither checked nor created: the path box only shows it.
  support::Format(out, kDialogPathCapacity, u"%s\\%s", support::GetHostDirectory(), u"Download");
}

}  // namespace durvex::dialog
