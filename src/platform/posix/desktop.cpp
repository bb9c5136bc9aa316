// POSIX backend: folder picker, windows by caption and GDI objects, as a desktop with nothing on
// it: POSIX has none of these services. A process that wants a desktop (the lobby, the tests)
// answers these operations through the observed module's observer.
#include <set>

#include "platform/posix/backend.h"

namespace durvex::platform::posix {
namespace {

// The fonts that the backend made and that are still live, and the other objects deleted
// through it (the host's images). The module runs on one thread.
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

// The picker is cancelled: no item, so no path and nothing to free.
FolderItem BrowseForFolder(WindowHandle, const char16_t*, char16_t*) {
  return nullptr;
}

bool PathFromFolderItem(FolderItem, char16_t*) {
  return false;
}

void FreeFolderItem(FolderItem) {}

WindowHandle FindWindowByCaption(const char16_t*) {
  return 0;
}

void ShowWindow(WindowHandle, int) {}

void BringWindowToTop(WindowHandle) {}

GdiHandle MakeFont(const FontAttributes&) {
  return FallbackMakeFont();
}

void DeleteGdiObject(GdiHandle object) {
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
