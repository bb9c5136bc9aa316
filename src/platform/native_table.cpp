// The native backend's table. Both backends name their operations as the seam does, so one
// list of rows serves each of them.
#include "platform/platform.h"

#ifdef _WIN32
#include "platform/win32/backend.h"
#else
#include "platform/posix/backend.h"
#endif

namespace durvex::platform::backend {

// Builds the table on the first call and returns that same table from then on; C++ runs the
// initialization once even when several threads arrive together.
const Operations& Native() {
  // Designated initializers must follow the order in which Operations declares its members, so a
  // new row goes where its member stands. A row left out can still compile, and an operation left
  // empty throws std::bad_function_call when called.
  static const Operations table{
      .hostExecutablePath = native::HostExecutablePath,
      .findLoadedExport = native::FindLoadedExport,
      .tickCount = native::TickCount,
      .debugOutput = native::DebugOutput,
      .readProfileString = native::ReadProfileString,
      .readProfileInt = native::ReadProfileInt,
      .openProfileSnapshot = native::OpenProfileSnapshot,
      .readSnapshotString = native::ReadSnapshotString,
      .readSnapshotInt = native::ReadSnapshotInt,
      .closeProfileSnapshot = native::CloseProfileSnapshot,
      .pathExists = native::PathExists,
      .isRegularFile = native::IsRegularFile,
      .makeDirectory = native::MakeDirectory,
      .setAttributes = native::SetAttributes,
      .removeFile = native::RemoveFile,
      .readRegistryValue = native::ReadRegistryValue,
      .takeRegistryProblems = native::TakeRegistryProblems,
      .shellOpen = native::ShellOpen,
      .browseForFolder = native::BrowseForFolder,
      .pathFromFolderItem = native::PathFromFolderItem,
      .freeFolderItem = native::FreeFolderItem,
      .findWindowByCaption = native::FindWindowByCaption,
      .showWindow = native::ShowWindow,
      .bringWindowToTop = native::BringWindowToTop,
      .makeFont = native::MakeFont,
      .deleteGdiObject = native::DeleteGdiObject,
  };
  // A reference to static storage: the observed table's operations keep a pointer to this table,
  // so it has to outlive them.
  return table;
}

}  // namespace durvex::platform::backend
