// The tests' desktop: the module's folder picker, windows by caption, GDI objects and debugger
// output reach the stand-in desktop of the current host, answered through the observer as the
// lobby's are (hostsim::DesktopObserver), on every platform. The other operations stay the
// seam's.
#pragma once

#include "common/platform_seam.h"
#include "hostsim/desktop/desktop.h"
#include "platform/observed/observed_table.h"

namespace durvex::testing {

class DesktopRouting {
 public:
  DesktopRouting()
      : inner_(SeamTable()),
        routed_(platform::observed::ObservedTable(inner_, *hostsim::DesktopObserver())),
        debug_(&O::debugOutput, routed_.debugOutput),
        browse_(&O::browseForFolder, routed_.browseForFolder),
        path_(&O::pathFromFolderItem, routed_.pathFromFolderItem),
        free_(&O::freeFolderItem, routed_.freeFolderItem),
        find_(&O::findWindowByCaption, routed_.findWindowByCaption),
        show_(&O::showWindow, routed_.showWindow),
        top_(&O::bringWindowToTop, routed_.bringWindowToTop),
        font_(&O::makeFont, routed_.makeFont),
        delete_(&O::deleteGdiObject, routed_.deleteGdiObject) {}
  DesktopRouting(const DesktopRouting&) = delete;
  DesktopRouting& operator=(const DesktopRouting&) = delete;

 private:
  using O = platform::Operations;

  const O inner_;   // the seam as it was: what the desktop does not answer runs there
  const O routed_;  // the observed table over it, which asks the desktop
  ScopedOverride<decltype(O::debugOutput)> debug_;
  ScopedOverride<decltype(O::browseForFolder)> browse_;
  ScopedOverride<decltype(O::pathFromFolderItem)> path_;
  ScopedOverride<decltype(O::freeFolderItem)> free_;
  ScopedOverride<decltype(O::findWindowByCaption)> find_;
  ScopedOverride<decltype(O::showWindow)> show_;
  ScopedOverride<decltype(O::bringWindowToTop)> top_;
  ScopedOverride<decltype(O::makeFont)> font_;
  ScopedOverride<decltype(O::deleteGdiObject)> delete_;
};

}  // namespace durvex::testing
