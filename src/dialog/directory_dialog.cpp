#include "dialog/directory_dialog.h"

#include "host/event_hub.h"
#include "host/resources.h"
#include "support/format.h"
#include "support/paths.h"

namespace durvex::dialog {
namespace {

host::Control* Create(host::ObjectFactory* factory, void* owner, const ControlLayout& layout) {
  return static_cast<host::Control*>(factory->Create(owner, kControlsModule, layout.hostClass));
}

void AddSink(host::Control* control, host::EventSink* sink) {
  if (control == nullptr) return;
  if (host::EventSource* source = control->GetEventSource()) source->AddEventSink(sink, 0);
}

void RemoveSink(host::Control* control, host::EventSink* sink) {
  if (control == nullptr) return;
  if (host::EventSource* source = control->GetEventSource()) source->RemoveEventSink(sink);
}

void Destroy(host::ObjectFactory* factory, host::Control*& control) {
  if (factory != nullptr && control != nullptr) factory->Destroy(control, 0);
  control = nullptr;
}

}  // namespace

CMoskDirectoryBrowseUILogic::CMoskDirectoryBrowseUILogic() {
  logClient.Open(u"ExternalGame", u"CMoskDirectoryBrowseUILogic");
}

CMoskDirectoryBrowseUILogic::~CMoskDirectoryBrowseUILogic() {
  try {
    if (m_hTitleIcon != 0) {
      platform::DeleteGdiObject(m_hTitleIcon);
      m_hTitleIcon = 0;
    }
    UnregisterUIStyles(Controls(), logicFactory, m_pStyleManager, logClient);
    RemoveSinks();
    DestroyControls();
    // Whether or not the subscription was made.
    host::EventHub* hub = logicFactory != nullptr ? logicFactory->GetEventHub() : nullptr;
    if (hub == nullptr) hub = m_pSubscribedHub;
    if (hub != nullptr) hub->Unsubscribe(host::kShowHideNotification, ShowHideSink());
  } catch (...) {
    // Nothing leaves a destructor that the host runs.
  }
}

const char16_t* CMoskDirectoryBrowseUILogic::ShowBrowseDialog(platform::WindowHandle ownerWindow,
                                                              const char16_t* initialDirectory) {
  try {
    if (m_pDialog != nullptr) return nullptr;
    m_hOwnerWnd = ownerWindow;
    // One of 260 units or more is ignored; the default directory is shown instead.
    if (initialDirectory != nullptr) {
      support::SafeCopy(m_szInitialPath, kDialogPathCapacity, initialDirectory);
    }
    CreateControls();
    return RunDialog();
  } catch (...) {
    return nullptr;
  }
}

void CMoskDirectoryBrowseUILogic::CreateControls() {
  if (logicFactory == nullptr) return;
  host::ObjectFactory* factory = logicFactory->GetUIFactory();
  if (factory == nullptr) return;
  m_pControlFactory = factory;
  if (m_pDialog == nullptr) m_pDialog = Create(factory, Self(), kDialogLayout);
  if (m_pLabel == nullptr) m_pLabel = Create(factory, Self(), kLabelLayout);
  if (m_pPathEdit == nullptr) m_pPathEdit = Create(factory, Self(), kPathEditLayout);
  if (m_pBrowseButton == nullptr) m_pBrowseButton = Create(factory, Self(), kBrowseButtonLayout);
  if (m_pStartButton == nullptr) m_pStartButton = Create(factory, Self(), kStartButtonLayout);
  if (m_pCancelButton == nullptr) m_pCancelButton = Create(factory, Self(), kCancelButtonLayout);
}

const char16_t* CMoskDirectoryBrowseUILogic::RunDialog() {
  if (m_pDialog == nullptr) return nullptr;
  m_pDialog->SetDialogOptions(1, 0, 0);
  m_pDialog->SetTitle(kDialogLayout.text);
  LoadTitleIcon();
  AddSink(m_pDialog, WindowSink());
  if (host::EventHub* hub = logicFactory->GetEventHub()) {
    hub->Subscribe(host::kShowHideNotification, ShowHideSink(), 0);
    m_pSubscribedHub = hub;
  }
  // The buttons' handlers end it: 1 for Start download, 0 for Cancel.
  const int code = m_pDialog->DoModal(kDialogLayout.style, &kDialogLayout.rect, m_hOwnerWnd, 0);
  if (code == 0) return nullptr;
  return m_szPath[0] != 0 ? m_szPath : nullptr;
}

void CMoskDirectoryBrowseUILogic::LoadTitleIcon() {
  char16_t path[kDialogPathCapacity] = {};
  support::Format(path, kDialogPathCapacity, u"%s", kTitleIconPath);
  host::ResourceManager* resources = logicFactory->GetResourceManager();
  if (resources == nullptr) return;
  m_hTitleIcon = resources->LoadImageResource(Self(), path, 0);
  if (m_hTitleIcon != 0) m_pDialog->SetIcon(m_hTitleIcon);
}

void CMoskDirectoryBrowseUILogic::OnWindowCreated(std::uint32_t) {
  try {
    if (m_pLabel != nullptr) SetUpLabel();
    if (m_pPathEdit != nullptr) {
      m_pPathEdit->CreateChild(kPathEditLayout.style, m_pDialog, kPathEditLayout.controlId,
                               &kPathEditLayout.rect);
    }
    SetUpButton(m_pBrowseButton, kBrowseButtonLayout);
    SetUpButton(m_pStartButton, kStartButtonLayout);
    SetUpButton(m_pCancelButton, kCancelButtonLayout);
    m_pStyleManager = RegisterUIStyles(Controls(), logicFactory, logClient);
    AddSink(m_pBrowseButton, ButtonSink());
    AddSink(m_pCancelButton, ButtonSink());
    AddSink(m_pStartButton, ButtonSink());
    if (m_pPathEdit != nullptr) {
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
  m_pLabel->CreateChild(kLabelLayout.style, m_pDialog, kLabelLayout.controlId, &kLabelLayout.rect);
  MakeLabelFont();
  // Also when no font could be made: the label then gets the zero handle.
  if (host::TextPart* text = m_pLabel->GetTextPart()) {
    text->SetFont(m_hLabelFont, 1);
    text->SetColor(0, kLabelColor, 1);
  }
  m_pLabel->SetLabelOptions(15, 0);
  m_pLabel->SetText(kLabelLayout.text);
}

void CMoskDirectoryBrowseUILogic::SetUpButton(host::Control* button, const ControlLayout& layout) {
  if (button == nullptr) return;
  button->CreateChild(layout.style, m_pDialog, layout.controlId, &layout.rect);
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
  const bool any = controls.dialog != nullptr || controls.label != nullptr ||
                   controls.pathEdit != nullptr || controls.browseButton != nullptr ||
                   controls.startButton != nullptr || controls.cancelButton != nullptr;
  // Fetched again, as the host expects; the factory that made them when it hands out none.
  host::ObjectFactory* factory =
      any && logicFactory != nullptr ? logicFactory->GetUIFactory() : nullptr;
  if (factory == nullptr) factory = m_pControlFactory;
  Destroy(factory, m_pDialog);
  Destroy(factory, m_pLabel);
  Destroy(factory, m_pBrowseButton);
  Destroy(factory, m_pStartButton);
  Destroy(factory, m_pCancelButton);
  Destroy(factory, m_pPathEdit);
}

}  // namespace durvex::dialog
