// The POSIX backend's operations; this folder holds only POSIX-specific code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/platform.h"

namespace durvex::platform::posix {

std::u16string HostExecutablePath();
void* FindLoadedExport(const char16_t* moduleName, const char* exportName);
std::uint32_t TickCount();
void DebugOutput(const char16_t* text);

bool PathExists(const char16_t* path);
bool IsRegularFile(const char16_t* path);
bool CreateDirectory(const char16_t* path);
bool SetFileAttributes(const char16_t* path, std::uint32_t attributes);
bool DeleteFile(const char16_t* path);

void ShellOpen(const char16_t* file, const char16_t* parameters);

FolderItem BrowseForFolder(WindowHandle owner, const char16_t* title, char16_t* displayName);
bool PathFromFolderItem(FolderItem item, char16_t* path);
void FreeFolderItem(FolderItem item);
WindowHandle FindWindowByCaption(const char16_t* caption);
void ShowWindow(WindowHandle window, int command);
void BringWindowToTop(WindowHandle window);
GdiHandle CreateFont(const FontAttributes& attributes);
void DeleteGdiObject(GdiHandle object);
// Fonts made by the backend itself (without a desktop hook) and not yet deleted.
std::size_t LiveFontCount();

}  // namespace durvex::platform::posix
