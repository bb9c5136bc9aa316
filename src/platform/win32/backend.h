// The Win32 backend's operations; this folder holds only Windows-specific code. Each one is the
// Windows call that the module's behaviour is written against, with the text reinterpreted.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace durvex::platform::win32 {

// Empty when the name does not fit in MAX_PATH units, so a caller must test for an empty string
// before it derives a directory from it.
std::u16string HostExecutablePath();
void* FindLoadedExport(const char16_t* moduleName, const char* exportName);
std::uint32_t TickCount();
void DebugOutput(const char16_t* text);

// `capacity` counts UTF-16 units with the terminating null, not bytes, and the result is the count
// copied without that null.
std::uint32_t ReadProfileString(const char16_t* section, const char16_t* key,
                                const char16_t* defaultValue, char16_t* out, std::uint32_t capacity,
                                const char16_t* path);
std::uint32_t ReadProfileInt(const char16_t* section, const char16_t* key, int defaultValue,
                             const char16_t* path);
// Copies the path, not the file's contents, so an edit made while the snapshot is open shows in
// later reads. The result is null only when the allocation fails; a null path still gives a
// snapshot.
ProfileSnapshot* OpenProfileSnapshot(const char16_t* path);
std::uint32_t ReadSnapshotString(const ProfileSnapshot* snapshot, const char16_t* section,
                                 const char16_t* key, const char16_t* defaultValue, char16_t* out,
                                 std::uint32_t capacity);
std::uint32_t ReadSnapshotInt(const ProfileSnapshot* snapshot, const char16_t* section,
                              const char16_t* key, int defaultValue);
void CloseProfileSnapshot(ProfileSnapshot* snapshot);
// True for a directory as well, because only existence is tested.
bool PathExists(const char16_t* path);
bool IsRegularFile(const char16_t* path);
bool MakeDirectory(const char16_t* path);
// Replaces the whole attribute set; a directory, a link or a file with a second hard link is
// refused.
bool SetAttributes(const char16_t* path, std::uint32_t attributes);
bool RemoveFile(const char16_t* path);

bool ReadRegistryValue(RegistryRoot root, const char16_t* subKey, const char16_t* valueName,
                       void* data, std::uint32_t* byteSize);
// The system's registry has no file of ours to find fault with: always none.
inline std::vector<std::u16string> TakeRegistryProblems() {
  return {};
}

std::uint32_t ShellOpen(const char16_t* file, const char16_t* parameters);
FolderItem BrowseForFolder(WindowHandle owner, const char16_t* title, char16_t* displayName);
bool PathFromFolderItem(FolderItem item, char16_t* path);
void FreeFolderItem(FolderItem item);
WindowHandle FindWindowByCaption(const char16_t* caption);
void ShowWindow(WindowHandle window, int command);
void BringWindowToTop(WindowHandle window);
GdiHandle MakeFont(const FontAttributes& attributes);
void DeleteGdiObject(GdiHandle object);

}  // namespace durvex::platform::win32

namespace durvex::platform {
// The backend that the native table is built from.
namespace native = win32;
}  // namespace durvex::platform
