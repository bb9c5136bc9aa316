// CMoskDirectoryBrowseUILogic: the modal dialog in which the user picks the directory into which
// a game is downloaded. The dialog window and its controls are host objects that the component
// creates, configures and listens to; it draws nothing itself.
#pragma once

#include <cstdint>

#include "component/class_ids.h"
#include "dialog/dialog_layout.h"
#include "dialog/directory_dialog_interface.h"
#include "dialog/gdi_resource_holder.h"
#include "dialog/ui_logic_base.h"
#include "dialog/ui_styles.h"
#include "host/host_object.h"
#include "host/ui.h"

namespace durvex::dialog {

class CMoskDirectoryBrowseUILogic final : public CUILogicBase<DirectoryBrowseUILogic>,
                                          public CGdiResourceHolder {
 public:
  // Opens the log channel; makes no host call of its own.
  CMoskDirectoryBrowseUILogic();
  // Gives back the title image, the style registrations, the sinks, the controls and the
  // show/hide subscription, in that order; the fonts go last.
  ~CMoskDirectoryBrowseUILogic() override;
  CMoskDirectoryBrowseUILogic(const CMoskDirectoryBrowseUILogic&) = delete;
  CMoskDirectoryBrowseUILogic& operator=(const CMoskDirectoryBrowseUILogic&) = delete;

  int GetClassId() override { return component::kDirectoryDialogClassId; }
  // The dialog runs once per object: once its dialog window exists, a later call returns null
  // without a host call.
  const char16_t* ShowBrowseDialog(platform::WindowHandle ownerWindow,
                                   const char16_t* initialDirectory) override;

  // The dialog window has its window: the children get theirs, their texts and styles.
  void OnWindowCreated(std::uint32_t unused) override;
  // A button was clicked: 3 Start download, 4 Cancel, 5 Browse; any other id does nothing.
  void OnClick(std::uint32_t controlId) override;
  // The host hides the dialog and the windows it opened, and shows them again.
  void OnHideWindows() override;
  void OnShowWindows() override;
  void OnShowHideEvent0() override {}

 private:
  // Makes every control that does not exist yet through the host's UI factory.
  void CreateControls();
  // Sets the dialog up and runs it; the chosen directory or null.
  const char16_t* RunDialog();
  void LoadTitleIcon();
  void SetUpLabel();
  void SetUpButton(host::Control* button, const ControlLayout& layout);
  void RemoveSinks();
  void DestroyControls();

  void OnStartDownloadButtonClick();
  void OnCancelButtonClick();
  void OnBrowserButtonClick();
  // Tells the user that the chosen folder has no usable path.
  void ShowPathError();

  DialogControls Controls() const {
    return {m_pDialog.get(),       m_pLabel.get(),       m_pPathEdit.get(),
            m_pBrowseButton.get(), m_pStartButton.get(), m_pCancelButton.get()};
  }

  platform::WindowHandle m_hOwnerWnd = 0;  // owner of the dialog and of its path message
  // Made through the UI factory of the LogicFactory.
  host::HostObject<host::Control> m_pDialog;        // dialog window
  host::HostObject<host::Control> m_pLabel;         // static text
  host::HostObject<host::Control> m_pBrowseButton;  // button, id 5
  host::HostObject<host::Control> m_pStartButton;   // button, id 3
  host::HostObject<host::Control> m_pCancelButton;  // button, id 4
  host::HostObject<host::Control> m_pPathEdit;      // read-only edit box: the path box
  platform::GdiHandle m_hTitleIcon = 0;             // title-bar image, deleted at destruction
  // What the controls were registered with and the hub subscribed to: the registrations and
  // the subscription go back there when the LogicFactory hands out none at the end.
  host::UIStyleManager* m_pStyleManager = nullptr;
  host::EventHub* m_pSubscribedHub = nullptr;
  char16_t m_szPath[kDialogPathCapacity] = {};         // the result
  char16_t m_szInitialPath[kDialogPathCapacity] = {};  // the caller's initial directory
};

}  // namespace durvex::dialog
