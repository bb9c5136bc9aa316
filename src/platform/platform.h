// The operating-system seam: every OS operation the module needs, and nothing else.
//
// The module calls these free functions only. Each forwards through the table that `Ops()`
// returns: the native backend (posix/ or win32/) in the shipped module, and in the test build a
// table in which a test can replace any single operation while the rest stay real.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/handles.h"

namespace durvex::platform {

// The predefined registry roots that an install record can live under.
enum class RegistryRoot { kClassesRoot, kCurrentUser, kLocalMachine, kUsers, kCurrentConfig };

// The name of a predefined root as the system writes it ("HKEY_CURRENT_USER").
constexpr const char16_t* RegistryRootName(RegistryRoot root) {
  switch (root) {
    case RegistryRoot::kClassesRoot:
      return u"HKEY_CLASSES_ROOT";
    case RegistryRoot::kLocalMachine:
      return u"HKEY_LOCAL_MACHINE";
    case RegistryRoot::kUsers:
      return u"HKEY_USERS";
    case RegistryRoot::kCurrentConfig:
      return u"HKEY_CURRENT_CONFIG";
    case RegistryRoot::kCurrentUser:
      break;
  }
  return u"HKEY_CURRENT_USER";
}

// What the label font is made with (the arguments of CreateFontW, in its order).
struct FontAttributes {
  int height, width, escapement, orientation, weight;
  std::uint32_t italic, underline, strikeOut, charSet, outPrecision, clipPrecision, quality,
      pitchAndFamily;
  const char16_t* faceName;
};

// A profile file read once: every read from it answers as the single read of the same file
// would have answered at the moment it was opened (on Windows, at the first read of each
// section). Each backend defines it; the module holds it only through ProfileFile
// (platform/profile_file.h).
struct ProfileSnapshot;

// ShowWindow commands the module uses.
inline constexpr int kShowHide = 0;
inline constexpr int kShowRestore = 9;
// The attribute value that clears a read-only mark.
inline constexpr std::uint32_t kNormalAttributes = 128;

// What shell open answers: 0 when the program was started, else why not, in the codes of the
// Windows shell's open (the values of 32 or less that it returns for a failure).
inline constexpr std::uint32_t kShellStarted = 0;
inline constexpr std::uint32_t kShellFileNotFound = 2;
inline constexpr std::uint32_t kShellPathNotFound = 3;
inline constexpr std::uint32_t kShellAccessDenied = 5;
inline constexpr std::uint32_t kShellOutOfMemory = 8;
inline constexpr std::uint32_t kShellBadFormat = 11;
inline constexpr std::uint32_t kShellNoProgram = 31;  // any other reason: nothing could run it

// One name per operation: the table field, the seam function and each backend's function.
// MakeDirectory, SetAttributes, RemoveFile and MakeFont are spelled so because windows.h makes
// macros of CreateDirectory, SetFileAttributes, DeleteFile and CreateFont.
struct Operations {
  // Full file name of the host process's executable, at most 259 units; empty when unknown or
  // longer (a cut name would name an ancestor's file).
  std::function<std::u16string()> hostExecutablePath;
  // Address of `exportName` in the host module `moduleName` ("Oxtane.dll") if that module is
  // already loaded; null otherwise. Never loads a module.
  std::function<void*(const char16_t* moduleName, const char* exportName)> findLoadedExport;
  // Milliseconds since the system started, in 32 bits.
  std::function<std::uint32_t()> tickCount;
  // One text to the system debugger output.
  std::function<void(const char16_t* text)> debugOutput;
  // GetPrivateProfileStringW: the value, or `defaultValue`, cut to capacity - 1 units into `out`;
  // returns the units stored.
  std::function<std::uint32_t(const char16_t* section, const char16_t* key,
                              const char16_t* defaultValue, char16_t* out, std::uint32_t capacity,
                              const char16_t* path)>
      readProfileString;
  // GetPrivateProfileIntW.
  std::function<std::uint32_t(const char16_t* section, const char16_t* key, int defaultValue,
                              const char16_t* path)>
      readProfileInt;
  // A snapshot of the profile file at `path`, for several reads from one file. Null when none
  // could be made (out of memory); a read from a null snapshot answers as for a missing file.
  std::function<ProfileSnapshot*(const char16_t* path)> openProfileSnapshot;
  // readProfileString and readProfileInt over a snapshot.
  std::function<std::uint32_t(const ProfileSnapshot* snapshot, const char16_t* section,
                              const char16_t* key, const char16_t* defaultValue, char16_t* out,
                              std::uint32_t capacity)>
      readSnapshotString;
  std::function<std::uint32_t(const ProfileSnapshot* snapshot, const char16_t* section,
                              const char16_t* key, int defaultValue)>
      readSnapshotInt;
  // Gives a snapshot back; null is allowed and does nothing.
  std::function<void(ProfileSnapshot* snapshot)> closeProfileSnapshot;
  // Something of that name exists (a file or a directory).
  std::function<bool(const char16_t* path)> pathExists;
  // The name is a regular file, or a link that leads to one: not a directory, a device or a
  // FIFO. What a game's install path names is started so, as the shell follows links.
  std::function<bool(const char16_t* path)> isRegularFile;
  // Makes one directory; false when it could not be made.
  std::function<bool(const char16_t* path)> makeDirectory;
  // Sets the file's attributes (kNormalAttributes removes a read-only mark). Only of a regular
  // file with one name, opened without following a link and changed through that open file, so
  // that nothing swapped in between the test and the change is touched; false otherwise.
  std::function<bool(const char16_t* path, std::uint32_t attributes)> setAttributes;
  // Deletes a regular file with one name, never a link, a directory or a device; false
  // otherwise. A second name would make the file another one's, not a download.
  std::function<bool(const char16_t* path)> removeFile;
  // Reads a registry value's data into `data`; `byteSize` holds the room on entry and the
  // bytes read on success. False when the key or value is absent or the data does not fit. An
  // expandable value (REG_EXPAND_SZ; hex(2) in a .reg file) answers its text with the
  // environment's variables put in, as UTF-16 with its terminator, and does not fit when that
  // expansion does not; a variable that is not set stays as written ("%NAME%").
  std::function<bool(RegistryRoot root, const char16_t* subKey, const char16_t* valueName,
                     void* data, std::uint32_t* byteSize)>
      readRegistryValue;
  // What the backend found wrong in a file that it reads for the system (on POSIX, the lines
  // of the registry store's file that it did not understand), as lines for the host log; each
  // is handed up once, and taking them leaves none. Always none on Windows.
  std::function<std::vector<std::u16string>()> takeRegistryProblems;
  // Opens `file` with the verb "open" and `parameters` as its command line, shown normally,
  // without a working directory and without waiting. kShellStarted once the program runs,
  // else the code of why it could not be started.
  std::function<std::uint32_t(const char16_t* file, const char16_t* parameters)> shellOpen;
  // The system folder picker, modal to `owner`, showing `title` above the tree; writes the
  // chosen item's display name (260 units). Null when the user cancelled.
  std::function<FolderItem(WindowHandle owner, const char16_t* title, char16_t* displayName)>
      browseForFolder;
  // The file-system path of a picked item into `path` (260 units); false when it has none.
  std::function<bool(FolderItem item, char16_t* path)> pathFromFolderItem;
  // Gives a picked item back to the system.
  std::function<void(FolderItem item)> freeFolderItem;
  // The top-level window with exactly this caption, or 0.
  std::function<WindowHandle(const char16_t* caption)> findWindowByCaption;
  std::function<void(WindowHandle window, int command)> showWindow;
  std::function<void(WindowHandle window)> bringWindowToTop;
  std::function<GdiHandle(const FontAttributes& attributes)> makeFont;
  std::function<void(GdiHandle object)> deleteGdiObject;
};

// The table in force: the native backend, or the test seam in the test build.
const Operations& Ops();

namespace backend {
// The native backend's table, complete.
const Operations& Native();
}  // namespace backend

inline std::u16string HostExecutablePath() {
  return Ops().hostExecutablePath();
}
inline void* FindLoadedExport(const char16_t* module, const char* name) {
  return Ops().findLoadedExport(module, name);
}
inline std::uint32_t TickCount() {
  return Ops().tickCount();
}
inline void DebugOutput(const char16_t* text) {
  Ops().debugOutput(text);
}
inline std::uint32_t ReadProfileString(const char16_t* section, const char16_t* key,
                                       const char16_t* defaultValue, char16_t* out,
                                       std::uint32_t capacity, const char16_t* path) {
  return Ops().readProfileString(section, key, defaultValue, out, capacity, path);
}
inline std::uint32_t ReadProfileInt(const char16_t* section, const char16_t* key, int defaultValue,
                                    const char16_t* path) {
  return Ops().readProfileInt(section, key, defaultValue, path);
}
inline ProfileSnapshot* OpenProfileSnapshot(const char16_t* path) {
  return Ops().openProfileSnapshot(path);
}
inline std::uint32_t ReadSnapshotString(const ProfileSnapshot* snapshot, const char16_t* section,
                                        const char16_t* key, const char16_t* defaultValue,
                                        char16_t* out, std::uint32_t capacity) {
  return Ops().readSnapshotString(snapshot, section, key, defaultValue, out, capacity);
}
inline std::uint32_t ReadSnapshotInt(const ProfileSnapshot* snapshot, const char16_t* section,
                                     const char16_t* key, int defaultValue) {
  return Ops().readSnapshotInt(snapshot, section, key, defaultValue);
}
inline void CloseProfileSnapshot(ProfileSnapshot* snapshot) {
  Ops().closeProfileSnapshot(snapshot);
}
inline bool PathExists(const char16_t* path) {
  return Ops().pathExists(path);
}
inline bool IsRegularFile(const char16_t* path) {
  return Ops().isRegularFile(path);
}
inline bool MakeDirectory(const char16_t* path) {
  return Ops().makeDirectory(path);
}
inline bool SetAttributes(const char16_t* path, std::uint32_t attributes) {
  return Ops().setAttributes(path, attributes);
}
inline bool RemoveFile(const char16_t* path) {
  return Ops().removeFile(path);
}
inline bool ReadRegistryValue(RegistryRoot root, const char16_t* subKey, const char16_t* valueName,
                              void* data, std::uint32_t* byteSize) {
  return Ops().readRegistryValue(root, subKey, valueName, data, byteSize);
}
inline std::vector<std::u16string> TakeRegistryProblems() {
  return Ops().takeRegistryProblems();
}
inline std::uint32_t ShellOpen(const char16_t* file, const char16_t* parameters) {
  return Ops().shellOpen(file, parameters);
}
inline FolderItem BrowseForFolder(WindowHandle owner, const char16_t* title,
                                  char16_t* displayName) {
  return Ops().browseForFolder(owner, title, displayName);
}
inline bool PathFromFolderItem(FolderItem item, char16_t* path) {
  return Ops().pathFromFolderItem(item, path);
}
inline void FreeFolderItem(FolderItem item) {
  Ops().freeFolderItem(item);
}
inline WindowHandle FindWindowByCaption(const char16_t* caption) {
  return Ops().findWindowByCaption(caption);
}
inline void ShowWindow(WindowHandle window, int command) {
  Ops().showWindow(window, command);
}
inline void BringWindowToTop(WindowHandle window) {
  Ops().bringWindowToTop(window);
}
inline GdiHandle MakeFont(const FontAttributes& attributes) {
  return Ops().makeFont(attributes);
}
inline void DeleteGdiObject(GdiHandle object) {
  Ops().deleteGdiObject(object);
}

}  // namespace durvex::platform
