/*
 * Ties the platform seam to its POSIX functions: a single constant table maps operations to
 * functions of the posix namespace, and callers reach them through std::function fields.
 */
#include "platform/platform.h"
#include "platform/posix/backend.h"
#include "platform/posix/profile_reader.h"
#include "platform/posix/profile_snapshot.h"
#include "platform/posix/registry_store.h"

namespace durvex::platform {

// An absolute POSIX path starts at '/', with no drive before it.
const bool kSlashRootedPaths = true;

namespace backend {

// The table is built on the first call, so code that runs during static initialization can use it
// too; later calls return the same object.
const Operations& Native() {
  // Designated initializers must keep the order in which Operations declares its fields. A field
  // left out would still compile but hold an empty std::function, which throws
  // std::bad_function_call when called.
  static const Operations table{
      .hostExecutablePath = posix::HostExecutablePath,
      .findLoadedExport = posix::FindLoadedExport,
      .tickCount = posix::TickCount,
      .debugOutput = posix::DebugOutput,
      .readProfileString = posix::ReadProfileString,
      .readProfileInt = posix::ReadProfileInt,
      .openProfileSnapshot = posix::OpenProfileSnapshot,
      .readSnapshotString = posix::ReadSnapshotString,
      .readSnapshotInt = posix::ReadSnapshotInt,
      .closeProfileSnapshot = posix::CloseProfileSnapshot,
      .pathExists = posix::PathExists,
      .isRegularFile = posix::IsRegularFile,
      .createDirectory = posix::CreateDirectory,
      .setFileAttributes = posix::SetFileAttributes,
      .deleteFile = posix::DeleteFile,
      .readRegistryValue = posix::ReadRegistryValue,
      .shellOpen = posix::ShellOpen,
      .browseForFolder = posix::BrowseForFolder,
      .pathFromFolderItem = posix::PathFromFolderItem,
      .freeFolderItem = posix::FreeFolderItem,
      .findWindowByCaption = posix::FindWindowByCaption,
      .showWindow = posix::ShowWindow,
      .bringWindowToTop = posix::BringWindowToTop,
      .createFont = posix::CreateFont,
      .deleteGdiObject = posix::DeleteGdiObject,
  };
  return table;
}

}  // namespace backend
}  // namespace durvex::platform
