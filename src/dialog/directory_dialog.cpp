#include "dialog/directory_dialog.h"

#include "host/event_hub.h"
#include "host/resources.h"
#include "support/format.h"
#include "support/paths.h"

namespace durvex::dialog {
namespace {

// Makes the control of `layout` unless `control` holds one already.
void Create(host::HostObject<host::Control>& control, host::ObjectFactory* factory, void* owner,
            const ControlLayout& layout) {
  // If the dialog window could not be made, a later ShowBrowseDialog gets here again; controls
  // left from the first attempt are kept.
  if (control) return;
  control =
      host::HostObject<host::Control>::Make(factory, owner, kControlsModule, layout.hostClass);
}

void AddSink(const host::HostObject<host::Control>& control, host::EventSink* sink) {
  if (!control) return;
  if (host::EventSource* source = control->GetEventSource()) source->AddEventSink(sink, 0);
}

// Also called for buttons whose sink was never added, as when the dialog ended before
// OnWindowCreated.
void RemoveSink(const host::HostObject<host::Control>& control, host::EventSink* sink) {
  if (!control) return;
  if (host::EventSource* source = control->GetEventSource()) source->RemoveEventSink(sink);
}

}  // namespace

CMoskDirectoryBrowseUILogic::CMoskDirectoryBrowseUILogic() {
  logClient.Open(host::kLogChannel, u"CMoskDirectoryBrowseUILogic");
}

CMoskDirectoryBrowseUILogic::~CMoskDirectoryBrowseUILogic() {
  try {
    if (m_hTitleIcon != 0) {
      platform::DeleteGdiObject(m_hTitleIcon);
      m_hTitleIcon = 0;
    }
    // PartOf asks each live control for its part, so this must come before DestroyControls.
    UnregisterUIStyles(Controls(), logicFactory, m_pStyleManager, logClient);
    // The event sources belong to the controls too, so the sinks also go before them.
    RemoveSinks();
    DestroyControls();
    // Whether or not the subscription was made.
    host::EventHub* hub = host::GiverOf(
        logicFactory != nullptr ? logicFactory->GetEventHub() : nullptr, m_pSubscribedHub);
    // A subscription left behind would have the hub call into a destroyed object.
    if (hub != nullptr) hub->Unsubscribe(host::kShowHideNotification, ShowHideSink());
  } catch (...) {
    // Nothing leaves a destructor that the host runs.
  }
}

const char16_t* CMoskDirectoryBrowseUILogic::ShowBrowseDialog(platform::WindowHandle ownerWindow,
                                                              const char16_t* initialDirectory) {
  try {
    // Tests the control, not a running flag: it stops a nested call during DoModal as well as a
    // second run after the first has ended.
    if (m_pDialog) return nullptr;
    m_hOwnerWnd = ownerWindow;
    // One of 260 units or more is ignored; the default directory is shown instead.
    if (initialDirectory != nullptr) {
      // Kept in a member because the path box is filled later, in OnWindowCreated.
      support::SafeCopy(m_szInitialPath, kDialogPathCapacity, initialDirectory);
    }
    CreateControls();
    return RunDialog();
  } catch (...) {
    // To the caller a failure looks the same as a cancelled dialog.
    return nullptr;
  }
}

// Makes the host objects only; their windows come later, from DoModal and CreateChild. RunDialog
// insists on the dialog window alone, so any other control may be missing and is tested before
// use.
void CMoskDirectoryBrowseUILogic::CreateControls() {
  if (logicFactory == nullptr) return;
  host::ObjectFactory* factory = logicFactory->GetUIFactory();
  if (factory == nullptr) return;
  Create(m_pDialog, factory, Self(), kDialogLayout);
  Create(m_pLabel, factory, Self(), kLabelLayout);
  Create(m_pPathEdit, factory, Self(), kPathEditLayout);
  Create(m_pBrowseButton, factory, Self(), kBrowseButtonLayout);
  Create(m_pStartButton, factory, Self(), kStartButtonLayout);
  Create(m_pCancelButton, factory, Self(), kCancelButtonLayout);
}

const char16_t* CMoskDirectoryBrowseUILogic::RunDialog() {
  // A dialog window also proves that logicFactory is set, since CreateControls made it through
  // that factory; the code below and LoadTitleIcon therefore use logicFactory without a test.
  if (!m_pDialog) return nullptr;
  m_pDialog->SetDialogOptions(1, 0, 0);
  m_pDialog->SetTitle(kDialogLayout.text);
  LoadTitleIcon();
  // Must precede DoModal, or OnWindowCreated would be missed and the children would get no
  // windows.
  AddSink(m_pDialog, WindowSink());
  if (host::EventHub* hub = logicFactory->GetEventHub()) {
    hub->Subscribe(host::kShowHideNotification, ShowHideSink(), 0);
    m_pSubscribedHub = hub;
  }
  // The buttons' handlers end it: 1 for Start download, 0 for Cancel.
  const int code = m_pDialog->DoModal(kDialogLayout.style, &kDialogLayout.rect, m_hOwnerWnd, 0);
  if (code == 0) return nullptr;
  // Start download ends with 1 only when m_szPath is filled. Any other nonzero code, say -1 before
  // a folder was picked, finds it empty and gives null.
  return m_szPath[0] != 0 ? m_szPath : nullptr;
}

void CMoskDirectoryBrowseUILogic::LoadTitleIcon() {
  char16_t path[kDialogPathCapacity] = {};
  support::Format(path, kDialogPathCapacity, u"%s", kTitleIconPath);
  host::ResourceManager* resources = logicFactory->GetResourceManager();
  if (resources == nullptr) return;
  m_hTitleIcon = resources->LoadImageResource(Self(), path, 0);
  // The handle stays with this object after the call, and the destructor deletes it. With a zero
  // handle the dialog simply runs without a title image.
  if (m_hTitleIcon != 0) m_pDialog->SetIcon(m_hTitleIcon);
}

void CMoskDirectoryBrowseUILogic::OnWindowCreated(std::uint32_t) {
  try {
    if (m_pLabel) SetUpLabel();
    if (m_pPathEdit) {
      m_pPathEdit->CreateChild(kPathEditLayout.style, m_pDialog.get(), kPathEditLayout.controlId,
                               &kPathEditLayout.rect);
    }
    SetUpButton(m_pBrowseButton.get(), kBrowseButtonLayout);
    SetUpButton(m_pStartButton.get(), kStartButtonLayout);
    SetUpButton(m_pCancelButton.get(), kCancelButtonLayout);
    // The manager is kept so that the destructor can still unregister when the host no longer
    // hands one out.
    m_pStyleManager = RegisterUIStyles(Controls(), logicFactory, logClient);
    // The three buttons share one sink; OnClick tells them apart by control id.
    AddSink(m_pBrowseButton, ButtonSink());
    AddSink(m_pCancelButton, ButtonSink());
    AddSink(m_pStartButton, ButtonSink());
    if (m_pPathEdit) {
      // Start download reads the path box back, so the text set here is the result if the user
      // never browses.
      if (m_szInitialPath[0] != 0) {
        m_pPathEdit->SetText(m_szInitialPath);
      } else {
        char16_t defaultDirectory[kDialogPathCapacity] = {};
        MakeDefaultDirectory(defaultDirectory);
        m_pPathEdit->SetText(defaultDirectory);
      }
    }
  } catch (...) {
    // Nothing leaves a call that the host makes.
  }
}

void CMoskDirectoryBrowseUILogic::SetUpLabel() {
  m_pLabel->CreateChild(kLabelLayout.style, m_pDialog.get(), kLabelLayout.controlId,
                        &kLabelLayout.rect);
  // Sets m_hLabelFont, which the base class owns. Its destructor runs after this class's, so the
  // font is deleted once the label has been given back.
  MakeLabelFont();
  // Also when no font could be made: the label then gets the zero handle.
  if (host::TextPart* text = m_pLabel->GetTextPart()) {
    text->SetFont(m_hLabelFont, 1);
    text->SetColor(0, kLabelColor, 1);
  }
  m_pLabel->SetLabelOptions(15, 0);
  m_pLabel->SetText(kLabelLayout.text);
}

// The id passed to CreateChild comes from the same layout that OnClick compares against, so
// changing it there keeps both in step.
void CMoskDirectoryBrowseUILogic::SetUpButton(host::Control* button, const ControlLayout& layout) {
  if (button == nullptr) return;
  button->CreateChild(layout.style, m_pDialog.get(), layout.controlId, &layout.rect);
  button->SetText(layout.text);
  button->SetButtonMode(1);
  button->SetButtonOption(0);
}

void CMoskDirectoryBrowseUILogic::RemoveSinks() {
  RemoveSink(m_pDialog, WindowSink());
  RemoveSink(m_pBrowseButton, ButtonSink());
  RemoveSink(m_pCancelButton, ButtonSink());
  RemoveSink(m_pStartButton, ButtonSink());
}

void CMoskDirectoryBrowseUILogic::DestroyControls() {
  const DialogControls controls = Controls();
  // With no control made, the host is not asked for its UI factory at all.
  const bool any = controls.dialog != nullptr || controls.label != nullptr ||
                   controls.pathEdit != nullptr || controls.browseButton != nullptr ||
                   controls.startButton != nullptr || controls.cancelButton != nullptr;
  // Fetched again, as the host expects.
  host::ObjectFactory* factory =
      any && logicFactory != nullptr ? logicFactory->GetUIFactory() : nullptr;
  m_pDialog.GiveBack(factory);
  m_pLabel.GiveBack(factory);
  m_pBrowseButton.GiveBack(factory);
  m_pStartButton.GiveBack(factory);
  m_pCancelButton.GiveBack(factory);
  m_pPathEdit.GiveBack(factory);
}

}  // namespace durvex::dialog
