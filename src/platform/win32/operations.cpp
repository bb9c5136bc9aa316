/*
 * Binds each platform operation to its Win32 function in one constant table, and sets the path
 * rule that goes with this backend. Callers take the table from the accessor and call through its
 * entries, so they need not name a Win32 function themselves.
 */
#include "platform/platform.h"
#include "platform/win32/backend.h"

namespace durvex::platform {

// Windows paths: absolute only with ':' or a leading "\\"; '/' is an ordinary character to the
// module.
const bool kSlashRootedPaths = false;

namespace backend {

const Operations& Native() {
  // Built once, on the first call, even when several threads arrive together. Designated
  // initializers must follow the order in which Operations declares its members, so a new entry
  // goes at the matching place.
  static const Operations table{
      .hostExecutablePath = win32::HostExecutablePath,
      .findLoadedExport = win32::FindLoadedExport,
      .tickCount = win32::TickCount,
      .debugOutput = win32::DebugOutput,
      .readProfileString = win32::ReadProfileString,
      .readProfileInt = win32::ReadProfileInt,
      .openProfileSnapshot = win32::OpenProfileSnapshot,
      .readSnapshotString = win32::ReadSnapshotString,
      .readSnapshotInt = win32::ReadSnapshotInt,
      .closeProfileSnapshot = win32::CloseProfileSnapshot,
      .pathExists = win32::PathExists,
      .isRegularFile = win32::IsRegularFile,
      .createDirectory = win32::MakeDirectory,
      .setFileAttributes = win32::SetAttributes,
      .deleteFile = win32::RemoveFile,
      .readRegistryValue = win32::ReadRegistryValue,
      .shellOpen = win32::ShellOpen,
      .browseForFolder = win32::BrowseForFolder,
      .pathFromFolderItem = win32::PathFromFolderItem,
      .freeFolderItem = win32::FreeFolderItem,
      .findWindowByCaption = win32::FindWindowByCaption,
      .showWindow = win32::ShowWindow,
      .bringWindowToTop = win32::BringWindowToTop,
      .createFont = win32::MakeFont,
      .deleteGdiObject = win32::DeleteGdiObject,
  };
  return table;
}

}  // namespace backend
}  // namespace durvex::platform
