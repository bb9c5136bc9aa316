// CGdiResourceHolder: owns the fonts that a component makes and deletes them when the
// component goes.
#pragma once

#include <set>

#include "platform/platform.h"

namespace durvex::dialog {

class CGdiResourceHolder {
 public:
  CGdiResourceHolder() = default;
  // Deletes every non-zero font it holds, in ascending handle order.
  virtual ~CGdiResourceHolder();
  CGdiResourceHolder(const CGdiResourceHolder&) = delete;
  CGdiResourceHolder& operator=(const CGdiResourceHolder&) = delete;

 protected:
  // Makes the label font with the localized face name unless it exists, and keeps it.
  // Returns m_hLabelFont: zero when the system made no font.
  platform::GdiHandle MakeLabelFont();

  std::set<platform::GdiHandle> m_fonts;  // every font held, ascending by handle
  platform::GdiHandle m_hLabelFont = 0;   // the label font; zero until made
};

}  // namespace durvex::dialog
