// The POSIX backend's operations; this folder holds only POSIX-specific code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/platform.h"
#include "platform/posix/profile_reader.h"
#include "platform/posix/profile_snapshot.h"
#include "platform/posix/registry_store.h"

namespace durvex::platform::posix {

std::u16string HostExecutablePath();
void* FindLoadedExport(const char16_t* moduleName, const char* exportName);
std::uint32_t TickCount();
void DebugOutput(const char16_t* text);

bool PathExists(const char16_t* path);
bool IsRegularFile(const char16_t* path);
bool MakeDirectory(const char16_t* path);
bool SetAttributes(const char16_t* path, std::uint32_t attributes);
bool RemoveFile(const char16_t* path);

std::uint32_t ShellOpen(const char16_t* file, const char16_t* parameters);

FolderItem BrowseForFolder(WindowHandle owner, const char16_t* title, char16_t* displayName);
bool PathFromFolderItem(FolderItem item, char16_t* path);
void FreeFolderItem(FolderItem item);
WindowHandle FindWindowByCaption(const char16_t* caption);
void ShowWindow(WindowHandle window, int command);
void BringWindowToTop(WindowHandle window);
GdiHandle MakeFont(const FontAttributes& attributes);
void DeleteGdiObject(GdiHandle object);

// MakeFont and DeleteGdiObject answer as these: the backend numbers fonts itself, and any other
// non-zero object deleted is one of the host's images.
GdiHandle FallbackMakeFont();
void FallbackDeleteObject(GdiHandle object);
// What they did so far in this process, fonts and images apart.
struct FallbackGdiCount {
  std::size_t liveFonts;      // made and not yet deleted
  std::size_t deletedFonts;   // made, then deleted
  std::size_t deletedImages;  // deleted objects that the backend did not make
};
FallbackGdiCount FallbackGdi();

}  // namespace durvex::platform::posix

namespace durvex::platform {
// The backend that the native table is built from.
namespace native = posix;
}  // namespace durvex::platform
