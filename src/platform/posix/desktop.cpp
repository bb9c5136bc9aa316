// POSIX backend: folder picker, windows by caption and GDI objects, through the desktop hooks.
#include <atomic>
#include <cstring>
#include <new>

#include "platform/posix/backend.h"
#include "platform/posix/desktop_hooks.h"

namespace durvex::platform::posix {
namespace {

// What the picker returned: its path, when the item has one.
struct PickedItem {
  bool hasPath;
  char16_t path[260];
};

std::atomic<std::size_t> liveFonts{0};
std::atomic<std::uintptr_t> nextFont{0x46000};

}  // namespace

FolderItem BrowseForFolder(WindowHandle owner, const char16_t* title, char16_t* displayName) {
  auto hook = DesktopHook<DurvexDesktopBrowseForFolder>("DurvexDesktop_BrowseForFolder");
  if (hook == nullptr) return nullptr;
  auto* item = new (std::nothrow) PickedItem{};
  if (item == nullptr) return nullptr;
  const int answer = hook(owner, title, displayName, item->path);
  item->path[259] = 0;
  if (answer == 0) {
    delete item;
    return nullptr;
  }
  item->hasPath = answer == 1;
  return item;
}

bool PathFromFolderItem(FolderItem item, char16_t* path) {
  const auto* picked = static_cast<const PickedItem*>(item);
  if (picked == nullptr || !picked->hasPath) return false;
  std::memcpy(path, picked->path, sizeof picked->path);
  return true;
}

void FreeFolderItem(FolderItem item) {
  delete static_cast<PickedItem*>(item);
}

WindowHandle FindWindowByCaption(const char16_t* caption) {
  auto hook = DesktopHook<DurvexDesktopFindWindow>("DurvexDesktop_FindWindow");
  return hook != nullptr ? hook(caption) : 0;
}

void ShowWindow(WindowHandle window, int command) {
  if (auto hook = DesktopHook<DurvexDesktopShowWindow>("DurvexDesktop_ShowWindow")) {
    hook(window, command);
  }
}

void BringWindowToTop(WindowHandle window) {
  if (auto hook = DesktopHook<DurvexDesktopBringWindowToTop>("DurvexDesktop_BringWindowToTop")) {
    hook(window);
  }
}

GdiHandle CreateFont(const FontAttributes& attributes) {
  if (auto hook = DesktopHook<DurvexDesktopCreateFont>("DurvexDesktop_CreateFont")) {
    return hook(&attributes);
  }
  ++liveFonts;
  return nextFont += 8;
}

void DeleteGdiObject(GdiHandle object) {
  if (auto hook = DesktopHook<DurvexDesktopDeleteObject>("DurvexDesktop_DeleteObject")) {
    hook(object);
    return;
  }
  if (object != 0 && liveFonts > 0) --liveFonts;
}

std::size_t LiveFontCount() {
  return liveFonts;
}

}  // namespace durvex::platform::posix
