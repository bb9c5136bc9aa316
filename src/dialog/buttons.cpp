// What the dialog's buttons do, and how the host hides and shows the dialog and the windows it
// opened.
#include <algorithm>
#include <iterator>

#include "dialog/directory_dialog.h"
#include "host/message_box.h"
#include "host/message_box_holder.h"

namespace durvex::dialog {
namespace {

// Captions of the windows that the dialog can have open: the system folder picker (as a
// Chinese-language system captions it) and the host's notice box.
constexpr char16_t kPickerCaption[] = u"浏览文件夹";
constexpr char16_t kNoticeCaption[] = u"提示信息";
// The text above the picker's folder tree.
constexpr char16_t kPickerTitle[] = u"下载路径选择";
constexpr char16_t kChoosePathText[] = u"请选择路径!";
constexpr char16_t kInvalidPathText[] = u"路径名过长或带有特殊符号，请选择有效的保存路径";

}  // namespace

void CMoskDirectoryBrowseUILogic::OnClick(std::uint32_t controlId) {
  try {
    if (controlId == static_cast<std::uint32_t>(kStartButtonLayout.controlId)) {
      OnStartDownloadButtonClick();
    } else if (controlId == static_cast<std::uint32_t>(kCancelButtonLayout.controlId)) {
      OnCancelButtonClick();
    } else if (controlId == static_cast<std::uint32_t>(kBrowseButtonLayout.controlId)) {
      OnBrowserButtonClick();
    }
  } catch (...) {
    // Nothing leaves a call that the host makes.
  }
}

void CMoskDirectoryBrowseUILogic::OnStartDownloadButtonClick() {
  // The path box's text is the result; without a path box the result stays as it is.
  if (m_pPathEdit != nullptr) m_pPathEdit->GetText(m_szPath, kDialogPathCapacity);
  if (m_szPath[0] == 0) {
    // The dialog stays open.
    host::MessageBoxHolder box(logicFactory, Self());
    if (box.get() != nullptr)
      box.get()->ShowMessageBoxFormat(m_pDialog.get(), 5, 0, kChoosePathText);
    return;
  }
  if (m_pDialog != nullptr) m_pDialog->EndModal(1);
}

void CMoskDirectoryBrowseUILogic::OnCancelButtonClick() {
  std::fill(std::begin(m_szPath), std::end(m_szPath), u'\0');
  if (m_pDialog != nullptr) m_pDialog->EndModal(0);
}

void CMoskDirectoryBrowseUILogic::OnBrowserButtonClick() {
  char16_t path[kDialogPathCapacity] = {};
  char16_t displayName[kDialogPathCapacity] = {};
  if (m_pDialog == nullptr) return;
  // Only file-system folders; modal to the dialog window.
  platform::FolderItem item =
      platform::BrowseForFolder(m_pDialog->GetHwnd(), kPickerTitle, displayName);
  logClient.Trace(u"OnBrowserButtonClick() SHBrowseForFolder called, szDisplayName=[%s]",
                  displayName);
  if (item == nullptr) return;  // cancelled: nothing changes

  const bool converted = platform::PathFromFolderItem(item, path);
  platform::FreeFolderItem(item);
  logClient.Trace(u"OnBrowserButtonClick() SHGetPathFromIDList return %s, szPath=[%s]",
                  converted ? u"true" : u"false", path);
  if (!converted) {
    ShowPathError();
    return;
  }
  // The only check of a chosen folder: a file-system path that fits the result with its NUL.
  const char16_t* end = std::find(std::cbegin(path), std::cend(path), u'\0');
  if (end == std::cend(path)) return;
  std::copy(std::cbegin(path), end + 1, m_szPath);
  logClient.Trace(u"OnBrowserButtonClick() SetText");
  if (m_pPathEdit != nullptr) m_pPathEdit->SetText(m_szPath);
}

void CMoskDirectoryBrowseUILogic::ShowPathError() {
  host::MessageBoxHolder box(logicFactory, Self());
  if (box.get() == nullptr) return;
  box.get()->ShowMessageBoxEx(1, kInvalidPathText, host::kOkLabel, nullptr, nullptr, m_hOwnerWnd, 5,
                              0, 0, 0, 1, 0, 1, 0);
}

void CMoskDirectoryBrowseUILogic::OnHideWindows() {
  try {
    if (m_pDialog == nullptr) return;
    m_pDialog->Hide();
    // Each found by its caption alone; one that is not open is skipped.
    const platform::WindowHandle picker = platform::FindWindowByCaption(kPickerCaption);
    const platform::WindowHandle notice = platform::FindWindowByCaption(kNoticeCaption);
    for (platform::WindowHandle window : {picker, notice}) {
      if (window != 0) platform::ShowWindow(window, platform::kShowHide);
    }
  } catch (...) {
    // Nothing leaves a call that the host makes.
  }
}

void CMoskDirectoryBrowseUILogic::OnShowWindows() {
  try {
    if (m_pDialog == nullptr) return;
    const platform::WindowHandle picker = platform::FindWindowByCaption(kPickerCaption);
    const platform::WindowHandle notice = platform::FindWindowByCaption(kNoticeCaption);
    for (platform::WindowHandle window : {picker, notice}) {
      if (window != 0) platform::ShowWindow(window, platform::kShowRestore);
    }
    m_pDialog->Show();
    m_pDialog->Raise();
    for (platform::WindowHandle window : {picker, notice}) {
      if (window != 0) platform::BringWindowToTop(window);
    }
  } catch (...) {
    // Nothing leaves a call that the host makes.
  }
}

}  // namespace durvex::dialog
