// The download-directory dialog's controls: host class, control id, window style, rectangle
// (children relative to the dialog window) and text, and the path box's default text.
#pragma once

#include <cstdint>

#include "host/ui.h"

namespace durvex::dialog {

struct ControlLayout {
  std::uint32_t hostClass;  // class of "Trovane.dll"
  int controlId;            // 0 for the dialog window, which has none
  std::uint32_t style;      // Windows window style
  host::Rect rect;
  const char16_t* text;  // title, label or button text; null for the path box
};

// WS_POPUP | WS_CLIPCHILDREN
inline constexpr ControlLayout kDialogLayout{
    host::kDialogWindowClass, 0, 0x82000000, {0, 0, 500, 130}, u"保存文件"};
// WS_CHILD | WS_VISIBLE
inline constexpr ControlLayout kLabelLayout{
    host::kStaticTextClass, 1, 0x50000000, {30, 40, 70, 50}, u"下载文件保存到："};
// WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | ES_READONLY | ES_AUTOHSCROLL: the user changes it
// only through Browse.
inline constexpr ControlLayout kPathEditLayout{
    host::kEditBoxClass, 2, 0x52000880, {30, 60, 410, 79}, nullptr};
// WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN
inline constexpr ControlLayout kStartButtonLayout{
    host::kButtonClass, 3, 0x52000000, {170, 90, 232, 109}, u"开始下载"};
inline constexpr ControlLayout kCancelButtonLayout{
    host::kButtonClass, 4, 0x52000000, {270, 90, 332, 109}, u"取消"};
inline constexpr ControlLayout kBrowseButtonLayout{
    host::kButtonClass, 5, 0x52000000, {420, 60, 482, 79}, u"浏览"};

// The label's text colour (COLORREF: red 182, green 230, blue 242).
inline constexpr std::uint32_t kLabelColor = 0xF2E6B6;
// The common-UI module that makes the controls.
inline constexpr char16_t kControlsModule[] = u"Trovane.dll";
// The title image, relative to the host directory.
inline constexpr char16_t kTitleIconPath[] = u"TitlIcon\\Ublan.ico";

// Units of the dialog's path buffers, terminator included.
inline constexpr int kDialogPathCapacity = 260;

// The default download directory: the host executable's directory and "Download", cut to
// capacity - 1 units.
void MakeDefaultDirectory(char16_t (&out)[kDialogPathCapacity]);

}  // namespace durvex::dialog
