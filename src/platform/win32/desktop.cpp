// Win32 backend: the shell, the folder picker, top-level windows and GDI objects.
#include "platform/win32/backend.h"
#include "platform/win32/wide.h"
#include "platform/win32/windows_api.h"

namespace durvex::platform::win32 {
namespace {

HWND Window(WindowHandle window) {
  return reinterpret_cast<HWND>(window);
}

}  // namespace

// The shell answers a value above 32 for a started program and its error code otherwise; 0
// stands for a system out of memory or resources.
std::uint32_t ShellOpen(const char16_t* file, const char16_t* parameters) {
  const auto result = reinterpret_cast<INT_PTR>(
      ShellExecuteW(nullptr, L"open", Wide(file), Wide(parameters), nullptr, SW_SHOWNORMAL));
  if (result > 32) return kShellStarted;
  return result == 0 ? kShellOutOfMemory : static_cast<std::uint32_t>(result);
}

// Only file-system directories can be chosen; the picker keeps its own caption and starts at
// the desktop.
FolderItem BrowseForFolder(WindowHandle owner, const char16_t* title, char16_t* displayName) {
  BROWSEINFOW info{};
  info.hwndOwner = Window(owner);
  info.pidlRoot = nullptr;
  info.pszDisplayName = Wide(displayName);
  info.lpszTitle = Wide(title);
  info.ulFlags = BIF_RETURNONLYFSDIRS;
  info.lpfn = nullptr;
  info.lParam = 0;
  info.iImage = 0;
  return SHBrowseForFolderW(&info);
}

bool PathFromFolderItem(FolderItem item, char16_t* path) {
  return SHGetPathFromIDListW(static_cast<PCIDLIST_ABSOLUTE>(item), Wide(path)) != 0;
}

// Item lists come from the shell's allocator.
void FreeFolderItem(FolderItem item) {
  CoTaskMemFree(item);
}

WindowHandle FindWindowByCaption(const char16_t* caption) {
  return reinterpret_cast<WindowHandle>(FindWindowW(nullptr, Wide(caption)));
}

void ShowWindow(WindowHandle window, int command) {
  ::ShowWindow(Window(window), command);
}

void BringWindowToTop(WindowHandle window) {
  ::BringWindowToTop(Window(window));
}

GdiHandle MakeFont(const FontAttributes& a) {
  HFONT font = CreateFontW(a.height, a.width, a.escapement, a.orientation, a.weight, a.italic,
                           a.underline, a.strikeOut, a.charSet, a.outPrecision, a.clipPrecision,
                           a.quality, a.pitchAndFamily, Wide(a.faceName));
  return reinterpret_cast<GdiHandle>(font);
}

void DeleteGdiObject(GdiHandle object) {
  DeleteObject(reinterpret_cast<HGDIOBJ>(object));
}

}  // namespace durvex::platform::win32
