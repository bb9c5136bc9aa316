#include "dialog/dialog_layout.h"

#include "host/host_paths.h"
#include "support/format.h"
#include "support/paths.h"

namespace durvex::dialog {

void MakeDefaultDirectory(char16_t (&out)[kDialogPathCapacity]) {
  // Neither checked nor created: the path box only shows it. Without a host directory it
  // proposes nothing, so that the user chooses, rather than "\Download" on the current drive.
  const std::u16string directory = host::GetHostDirectory();
  out[0] = 0;
  if (directory.empty()) return;
  support::Format(out, kDialogPathCapacity, u"%s\\%s", directory, u"Download");
}

}  // namespace durvex::dialog
