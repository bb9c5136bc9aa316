// POSIX backend: folder picker, windows by caption and GDI objects, through the desktop hooks,
// or as a desktop with nothing on it when the process provides none.
#include <cstring>
#include <new>
#include <set>

#include "platform/posix/backend.h"
#include "platform/posix/desktop_hooks.h"

namespace durvex::platform::posix {
namespace {

// What the picker returned: its path, when the item has one.
struct PickedItem {
  bool hasPath;
  char16_t path[260];
};

// The desktop with nothing on it: the fonts that the backend made and that are still live, and
// the other objects deleted through it (the host's images). The module runs on one thread.
struct FallbackObjects {
  std::set<GdiHandle> fonts;  // live
  std::uintptr_t lastFont = 0x46000;
  std::size_t deletedFonts = 0;
  std::size_t deletedImages = 0;
};

FallbackObjects& Fallback() {
  static FallbackObjects objects;
  return objects;
}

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

GdiHandle MakeFont(const FontAttributes& attributes) {
  if (auto hook = DesktopHook<DurvexDesktopCreateFont>("DurvexDesktop_CreateFont")) {
    return hook(&attributes);
  }
  return FallbackMakeFont();
}

void DeleteGdiObject(GdiHandle object) {
  if (auto hook = DesktopHook<DurvexDesktopDeleteObject>("DurvexDesktop_DeleteObject")) {
    hook(object);
    return;
  }
  FallbackDeleteObject(object);
}

GdiHandle FallbackMakeFont() {
  FallbackObjects& objects = Fallback();
  const GdiHandle font = objects.lastFont += 8;
  objects.fonts.insert(font);
  return font;
}

void FallbackDeleteObject(GdiHandle object) {
  if (object == 0) return;
  FallbackObjects& objects = Fallback();
  if (objects.fonts.erase(object) == 1) {
    ++objects.deletedFonts;
  } else {
    ++objects.deletedImages;
  }
}

FallbackGdiCount FallbackGdi() {
  const FallbackObjects& objects = Fallback();
  return {objects.fonts.size(), objects.deletedFonts, objects.deletedImages};
}

}  // namespace durvex::platform::posix
