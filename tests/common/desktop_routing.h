// On Windows the platform seam reaches the real desktop: a real folder picker, real windows
// and real fonts. The tests that run the dialog route those operations to the stand-in desktop of
// the current host instead, as the POSIX backend's desktop hooks do.
#pragma once

#ifdef _WIN32

#include <algorithm>
#include <memory>

#include "common/platform_seam.h"
#include "hostsim/core/host.h"

namespace durvex::testing {

// Each member replaces one entry of the seam table for the lifetime of this object and puts the
// old one back when it is destroyed. The lambdas capture nothing and look up the current host at
// the moment of the call, so a test may switch hosts while the routing stays in place.
class DesktopRouting {
 public:
  DesktopRouting()
      : browse_(&platform::Operations::browseForFolder,
                [](platform::WindowHandle owner, const char16_t* title, char16_t* displayName) {
                  // The item exists before the picker runs because the desktop writes the path
                  // straight into it. After a cancel the unique_ptr frees it again.
                  auto item = std::make_unique<Picked>();
                  hostsim::Host* host = hostsim::Host::Current();
                  const int answer = host != nullptr ? host->desktop().BrowseForFolder(
                                                           owner, title, displayName, item->path)
                                                     : 0;
                  // Answer 0 is a cancel and gives a null item, 1 is an item with a path, and
                  // another answer is an item whose path conversion then fails. Without a current
                  // host the picker counts as cancelled.
                  if (answer == 0) return platform::FolderItem{nullptr};
                  item->hasPath = answer == 1;
                  // Ownership passes to the caller here; the item lives until it comes back
                  // through freeFolderItem, which casts it to Picked and deletes it.
                  return platform::FolderItem{item.release()};
                }),
        path_(&platform::Operations::pathFromFolderItem,
              [](platform::FolderItem item, char16_t* path) {
                // The cast holds just for items made by the browse replacement above, so the
                // picker, conversion and free operations have to be replaced together.
                const auto* picked = static_cast<const Picked*>(item);
                if (picked == nullptr || !picked->hasPath) return false;
                // Copies the whole array, not just the text up to its terminator, so the caller's
                // buffer must hold 260 units.
                std::copy_n(picked->path, 260, path);
                return true;
              }),
        free_(&platform::Operations::freeFolderItem,
              [](platform::FolderItem item) { delete static_cast<Picked*>(item); }),
        find_(&platform::Operations::findWindowByCaption,
              [](const char16_t* caption) { return Desktop().FindWindow(caption); }),
        show_(&platform::Operations::showWindow,
              [](platform::WindowHandle window, int command) {
                Desktop().ShowWindow(window, command);
              }),
        top_(&platform::Operations::bringWindowToTop,
             [](platform::WindowHandle window) { Desktop().BringWindowToTop(window); }),
        font_(&platform::Operations::makeFont,
              [](const platform::FontAttributes& attributes) {
                return Desktop().CreateFont(attributes);
              }),
        delete_(&platform::Operations::deleteGdiObject,
                [](platform::GdiHandle object) { Desktop().DeleteObject(object); }) {}

 private:
  struct Picked {
    bool hasPath = false;
    char16_t path[260] = {};
  };
  // There must be a current host whenever one of the window, font or GDI operations runs.
  static hostsim::Desktop& Desktop() { return hostsim::Host::Current()->desktop(); }

  ScopedOverride<decltype(platform::Operations::browseForFolder)> browse_;
  ScopedOverride<decltype(platform::Operations::pathFromFolderItem)> path_;
  ScopedOverride<decltype(platform::Operations::freeFolderItem)> free_;
  ScopedOverride<decltype(platform::Operations::findWindowByCaption)> find_;
  ScopedOverride<decltype(platform::Operations::showWindow)> show_;
  ScopedOverride<decltype(platform::Operations::bringWindowToTop)> top_;
  ScopedOverride<decltype(platform::Operations::makeFont)> font_;
  ScopedOverride<decltype(platform::Operations::deleteGdiObject)> delete_;
};

}  // namespace durvex::testing

#else

namespace durvex::testing {
// The POSIX backend already reaches the stand-in desktop through its hooks.
class DesktopRouting {};
}  // namespace durvex::testing

#endif
