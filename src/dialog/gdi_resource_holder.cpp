#include "dialog/gdi_resource_holder.h"

#include "dialog/label_font.h"

namespace durvex::dialog {

CGdiResourceHolder::~CGdiResourceHolder() {
  for (platform::GdiHandle font : m_fonts) {
    if (font != 0) platform::DeleteGdiObject(font);
  }
  m_fonts.clear();
}

platform::GdiHandle CGdiResourceHolder::MakeLabelFont() {
  if (m_hLabelFont != 0) return m_hLabelFont;
  m_hLabelFont = platform::MakeFont(LabelFontAttributes(GetLocalizedFontFace()));
  try {
    // A failed font is held as zero too; zero is never deleted.
    m_fonts.insert(m_hLabelFont);
  } catch (...) {
    if (m_hLabelFont != 0) platform::DeleteGdiObject(m_hLabelFont);
    m_hLabelFont = 0;
  }
  return m_hLabelFont;
}

}  // namespace durvex::dialog
