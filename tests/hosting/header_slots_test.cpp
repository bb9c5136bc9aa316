// The shipped C header against the module's own declarations: every operation of every table
// in include/durvex/durvex.h stands in the slot of the module's virtual function of that
// operation, and each table has as many slots as the interface has operations for a host.
// The C host and the example host call most slots at run time; this also covers the slots
// that no road reaches (the sinks' notices, the message box's other forms).
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>

#include "dialog/directory_dialog_interface.h"
#include "durvex/durvex.h"
#include "host/cipher.h"
#include "host/component.h"
#include "host/download_service.h"
#include "host/event_hub.h"
#include "host/file_store.h"
#include "host/framework.h"
#include "host/game_tree.h"
#include "host/log.h"
#include "host/main_window.h"
#include "host/message_box.h"
#include "host/navigator.h"
#include "host/resources.h"
#include "host/style_manager.h"
#include "host/text_encoder.h"
#include "host/ui.h"
#include "launcher/launcher_interface.h"
#include "locator/locator_interface.h"
#include "manager/manager_interface.h"

namespace durvex {
namespace {

// The table slot of a virtual function, from its member pointer as GCC and Clang lay it out
// (the Itanium C++ ABI, MinGW's too): the slot's byte offset plus one.
template <class Method>
std::ptrdiff_t VirtualSlot(Method method) {
  // Mirrors the two words of a member pointer in that layout. For an ordinary function the first
  // word is the code address, which is even, so its lowest bit is free to mark a virtual one.
  struct {
    // On a 64-bit build the third virtual function lies 16 bytes into the table, so this word
    // holds 17.
    std::uintptr_t pointer;
    // The offset to add to the object's address before the call. It is here so that the copy has
    // the full size, and it isn't read: the slot comes from the first word alone.
    std::ptrdiff_t adjustment;
  } raw;
  // Compilers that use another layout may have member pointers of another size, such as a single
  // word. There the build stops here, instead of the copy running past the method or leaving part
  // of the struct unset.
  static_assert(sizeof method == sizeof raw);
  // The language allows no cast from a member pointer to integers, so the bytes are copied into
  // the struct and read from there.
  std::memcpy(&raw, &method, sizeof raw);
  // A header slot is an offset divided by a size and can't be negative, so -1 matches none. A
  // method that stops being virtual therefore fails its row instead of passing by chance.
  if ((raw.pointer & 1) == 0) return -1;  // not virtual
  // Taking the mark off gives the byte offset, and dividing by the pointer size gives the slot,
  // counted from 0. For the third function that is 17 - 1 = 16 and 16 / 8 = 2 on a 64-bit build,
  // and 9 - 1 = 8 and 8 / 4 = 2 on a 32-bit one, so the test doesn't depend on the pointer width.
  return static_cast<std::ptrdiff_t>((raw.pointer - 1) / sizeof(void*));
}

// One operation seen from both sides: where the C struct puts it and where the C++ class puts it.
// The two slots are worked out independently, one from the struct's layout and one from the member
// pointer, so that comparing them means something.
struct Row {
  // The header's struct name as text. It appears in failure messages and also groups the rows for
  // the count, so rows of one table have to spell it alike.
  const char* table;
  const char* operation;
  // The position of the field in the C struct, counted from 0 in pointers.
  std::ptrdiff_t headerSlot;
  // The size of the whole struct in pointers. It belongs to the table and not to the operation, so
  // it repeats the same number in each row of that table.
  std::size_t tableSlots;
  // The position in the C++ virtual table, or -1 when the method isn't virtual. That value is why
  // the slots are signed.
  std::ptrdiff_t moduleSlot;
};

// This has to be a macro: offsetof needs the field's name itself, and the text for the messages is
// made from the same tokens. Dividing by the pointer size assumes that a table holds nothing but
// pointer-sized entries, because a field of another size would shift the slots after it. A field
// at byte 24 of a 64-bit table is in slot 3. The method is given by its qualified name without an
// ampersand, and that name may not be overloaded, since the template couldn't tell which function
// was meant.
#define ROW(Table, operation, method)                                                              \
  Row {                                                                                            \
#Table, #operation, static_cast < std::ptrdiff_t>(offsetof(Table, operation) / sizeof(void*)), \
        sizeof(Table) / sizeof(void*), VirtualSlot(&method)                                        \
  }

// Two checks work together here. Comparing slots finds operations that were swapped or moved,
// which leaves the size of the table unchanged. Comparing the size with the number of rows finds
// an entry added at the end of a struct, which leaves the earlier slots unchanged. Only positions
// are compared: parameters and return types play no part. When an operation is added to an
// interface and its table, it needs a row here as well, or the count no longer agrees.
TEST(HeaderSlotsTest, EveryOperationStandsInTheModulesSlot) {
  using namespace host;
  // The pairing is made by hand, since the two sides don't always use the same name: Notice1a
  // stands for OnDownloadNotice1a, and Event2a in the window table for OnWindowEvent2a. The order
  // of the rows doesn't matter. The four operations of the component table come back under the
  // manager, launcher, locator and dialog, because each of these structs has its own fields for
  // them, and they count towards its size. The manager's table has those four and four more, so it
  // has to be 8 pointers long. A name that is gone from either side stops the build.
  const Row rows[] = {
      ROW(DurvexComponentTable, GetVersion, Component::GetVersion),
      ROW(DurvexComponentTable, GetClassId, Component::GetClassId),
      ROW(DurvexComponentTable, Release, Component::Release),
      ROW(DurvexComponentTable, SetLogicFactory, Component::SetLogicFactory),
      ROW(DurvexManagerTable, GetVersion, manager::ExternalGameManager::GetVersion),
      ROW(DurvexManagerTable, GetClassId, manager::ExternalGameManager::GetClassId),
      ROW(DurvexManagerTable, Release, manager::ExternalGameManager::Release),
      ROW(DurvexManagerTable, SetLogicFactory, manager::ExternalGameManager::SetLogicFactory),
      ROW(DurvexManagerTable, SetOwnerWindow, manager::ExternalGameManager::SetOwnerWindow),
      ROW(DurvexManagerTable, SetUserInfo, manager::ExternalGameManager::SetUserInfo),
      ROW(DurvexManagerTable, NavigateURL, manager::ExternalGameManager::NavigateURL),
      ROW(DurvexManagerTable, DoubleClickOn, manager::ExternalGameManager::DoubleClickOn),
      ROW(DurvexLauncherTable, GetVersion, launcher::ExternalGameLauncher::GetVersion),
      ROW(DurvexLauncherTable, GetClassId, launcher::ExternalGameLauncher::GetClassId),
      ROW(DurvexLauncherTable, Release, launcher::ExternalGameLauncher::Release),
      ROW(DurvexLauncherTable, SetLogicFactory, launcher::ExternalGameLauncher::SetLogicFactory),
      ROW(DurvexLauncherTable, SetUserInfo, launcher::ExternalGameLauncher::SetUserInfo),
      ROW(DurvexLauncherTable, Launch, launcher::ExternalGameLauncher::Launch),
      ROW(DurvexLocatorTable, GetVersion, locator::ExternalGameLocator::GetVersion),
      ROW(DurvexLocatorTable, GetClassId, locator::ExternalGameLocator::GetClassId),
      ROW(DurvexLocatorTable, Release, locator::ExternalGameLocator::Release),
      ROW(DurvexLocatorTable, SetLogicFactory, locator::ExternalGameLocator::SetLogicFactory),
      ROW(DurvexLocatorTable, SaveGameConfig, locator::ExternalGameLocator::SaveGameConfig),
      ROW(DurvexLocatorTable, GetInstalledExePath,
          locator::ExternalGameLocator::GetInstalledExePath),
      ROW(DurvexLocatorTable, GetTopKey, locator::ExternalGameLocator::GetTopKey),
      ROW(DurvexLocatorTable, IsDownloadable, locator::ExternalGameLocator::IsDownloadable),
      ROW(DurvexBrowseDialogTable, GetVersion, dialog::DirectoryBrowseUILogic::GetVersion),
      ROW(DurvexBrowseDialogTable, GetClassId, dialog::DirectoryBrowseUILogic::GetClassId),
      ROW(DurvexBrowseDialogTable, Release, dialog::DirectoryBrowseUILogic::Release),
      ROW(DurvexBrowseDialogTable, SetLogicFactory,
          dialog::DirectoryBrowseUILogic::SetLogicFactory),
      ROW(DurvexBrowseDialogTable, ShowBrowseDialog,
          dialog::DirectoryBrowseUILogic::ShowBrowseDialog),
      ROW(DurvexLogClientTable, SetLevel, LogClientInterface::SetLevel),
      ROW(DurvexEventSinkTable, GetVersion, EventSink::GetVersion),
      ROW(DurvexDownloadEventSinkTable, GetVersion, DownloadEventSink::GetVersion),
      ROW(DurvexDownloadEventSinkTable, OnTaskEvent, DownloadEventSink::OnTaskEvent),
      ROW(DurvexDownloadEventSinkTable, OnTaskEnded, DownloadEventSink::OnTaskEnded),
      ROW(DurvexDownloadEventSinkTable, Notice1a, DownloadEventSink::OnDownloadNotice1a),
      ROW(DurvexDownloadEventSinkTable, Notice2, DownloadEventSink::OnDownloadNotice2),
      ROW(DurvexDownloadEventSinkTable, Notice1b, DownloadEventSink::OnDownloadNotice1b),
      ROW(DurvexWindowEventSinkTable, GetVersion, IWindowEventSink::GetVersion),
      ROW(DurvexWindowEventSinkTable, OnWindowCreated, IWindowEventSink::OnWindowCreated),
      ROW(DurvexWindowEventSinkTable, Event2a, IWindowEventSink::OnWindowEvent2a),
      ROW(DurvexWindowEventSinkTable, Event2b, IWindowEventSink::OnWindowEvent2b),
      ROW(DurvexWindowEventSinkTable, Event2c, IWindowEventSink::OnWindowEvent2c),
      ROW(DurvexWindowEventSinkTable, Event2d, IWindowEventSink::OnWindowEvent2d),
      ROW(DurvexWindowEventSinkTable, Event4a, IWindowEventSink::OnWindowEvent4a),
      ROW(DurvexWindowEventSinkTable, Event4b, IWindowEventSink::OnWindowEvent4b),
      ROW(DurvexWindowEventSinkTable, Event4c, IWindowEventSink::OnWindowEvent4c),
      ROW(DurvexWindowEventSinkTable, Event3, IWindowEventSink::OnWindowEvent3),
      ROW(DurvexWindowEventSinkTable, Event1a, IWindowEventSink::OnWindowEvent1a),
      ROW(DurvexWindowEventSinkTable, Event1b, IWindowEventSink::OnWindowEvent1b),
      ROW(DurvexWindowEventSinkTable, Event0, IWindowEventSink::OnWindowEvent0),
      ROW(DurvexWindowEventSinkTable, Event1c, IWindowEventSink::OnWindowEvent1c),
      ROW(DurvexWindowEventSinkTable, Event1d, IWindowEventSink::OnWindowEvent1d),
      ROW(DurvexButtonEventSinkTable, GetVersion, IButtonEventSink::GetVersion),
      ROW(DurvexButtonEventSinkTable, OnClick, IButtonEventSink::OnClick),
      ROW(DurvexButtonEventSinkTable, Event1a, IButtonEventSink::OnButtonEvent1a),
      ROW(DurvexButtonEventSinkTable, Event1b, IButtonEventSink::OnButtonEvent1b),
      ROW(DurvexButtonEventSinkTable, Event4a, IButtonEventSink::OnButtonEvent4a),
      ROW(DurvexButtonEventSinkTable, Event4b, IButtonEventSink::OnButtonEvent4b),
      ROW(DurvexControlEventSinkTable, GetVersion, IControlEventSink::GetVersion),
      ROW(DurvexControlEventSinkTable, Event1a, IControlEventSink::OnControlEvent1a),
      ROW(DurvexControlEventSinkTable, Event2, IControlEventSink::OnControlEvent2),
      ROW(DurvexControlEventSinkTable, Event4, IControlEventSink::OnControlEvent4),
      ROW(DurvexControlEventSinkTable, Event1b, IControlEventSink::OnControlEvent1b),
      ROW(DurvexControlEventSinkTable, Event5a, IControlEventSink::OnControlEvent5a),
      ROW(DurvexControlEventSinkTable, Event5b, IControlEventSink::OnControlEvent5b),
      ROW(DurvexControlEventSinkTable, Event1c, IControlEventSink::OnControlEvent1c),
      ROW(DurvexShowHideSinkTable, GetVersion, IShowHideSink::GetVersion),
      ROW(DurvexShowHideSinkTable, OnHideWindows, IShowHideSink::OnHideWindows),
      ROW(DurvexShowHideSinkTable, OnShowWindows, IShowHideSink::OnShowWindows),
      ROW(DurvexShowHideSinkTable, Event0, IShowHideSink::OnShowHideEvent0),
      ROW(DurvexObjectFactoryTable, Create, ObjectFactory::Create),
      ROW(DurvexObjectFactoryTable, Destroy, ObjectFactory::Destroy),
      ROW(DurvexHostAllocatorTable, Allocate, HostAllocator::Allocate),
      ROW(DurvexHostAllocatorTable, Free, HostAllocator::Free),
      ROW(DurvexLogicFactoryTable, Create, LogicFactory::Create),
      ROW(DurvexLogicFactoryTable, Destroy, LogicFactory::Destroy),
      ROW(DurvexLogicFactoryTable, GetUIFactory, LogicFactory::GetUIFactory),
      ROW(DurvexLogicFactoryTable, GetStorageFactory, LogicFactory::GetStorageFactory),
      ROW(DurvexLogicFactoryTable, GetResourceManager, LogicFactory::GetResourceManager),
      ROW(DurvexLogicFactoryTable, GetGlobalInterfaces, LogicFactory::GetGlobalInterfaces),
      ROW(DurvexLogicFactoryTable, GetEventHub, LogicFactory::GetEventHub),
      ROW(DurvexGlobalInterfacesTable, GetInterface, GlobalInterfaces::GetInterface),
      ROW(DurvexEventHubTable, Subscribe, EventHub::Subscribe),
      ROW(DurvexEventHubTable, Unsubscribe, EventHub::Unsubscribe),
      ROW(DurvexResourceManagerTable, LoadImageResource, ResourceManager::LoadImageResource),
      ROW(DurvexResourceManagerTable, GetString, ResourceManager::GetString),
      ROW(DurvexHostLogTable, OpenChannel, HostLog::OpenChannel),
      ROW(DurvexHostLogTable, WriteLine, HostLog::WriteLine),
      ROW(DurvexHostLogTable, RegisterClient, HostLog::RegisterClient),
      ROW(DurvexFileStoreTable, Open, FileStore::Open),
      ROW(DurvexFileStoreTable, Close, FileStore::Close),
      ROW(DurvexFileStoreTable, Write, FileStore::Write),
      ROW(DurvexTextEncoderTable, Encode, TextEncoder::Encode),
      ROW(DurvexCipherServiceTable, GetOutputSize, CipherService::GetOutputSize),
      ROW(DurvexCipherServiceTable, Encrypt, CipherService::Encrypt),
      ROW(DurvexGameTreeItemTable, GetId, GameTreeItem::GetId),
      ROW(DurvexGameTreeItemTable, GetName, GameTreeItem::GetName),
      ROW(DurvexGameTreeItemTable, GetType, GameTreeItem::GetType),
      ROW(DurvexGameTreeItemTable, GetConfigData, GameTreeItem::GetConfigData),
      ROW(DurvexGameTreeItemTable, GetConfigSize, GameTreeItem::GetConfigSize),
      ROW(DurvexGameTreeTable, FindItem, GameTree::FindItem),
      ROW(DurvexNavigatorTable, Navigate, Navigator::Navigate),
      ROW(DurvexMainWindowTable, GetWindowHandle, MainWindow::GetWindowHandle),
      ROW(DurvexDownloadServiceTable, QueryDownload, DownloadService::QueryDownload),
      ROW(DurvexDownloadServiceTable, StartDownloadInDirectory,
          DownloadService::StartDownloadInDirectory),
      ROW(DurvexDownloadServiceTable, StartDownload, DownloadService::StartDownload),
      ROW(DurvexDownloadEventSourceTable, AddEventSink, DownloadEventSource::AddEventSink),
      ROW(DurvexDownloadEventSourceTable, RemoveEventSink, DownloadEventSource::RemoveEventSink),
      ROW(DurvexDownloadTaskTable, GetKey, DownloadTask::GetKey),
      ROW(DurvexMessageBoxTable, ShowMessageBox, MessageBox::ShowMessageBox),
      ROW(DurvexMessageBoxTable, ShowChoiceBox, MessageBox::ShowChoiceBox),
      ROW(DurvexMessageBoxTable, ShowMessageBoxFormat, MessageBox::ShowMessageBoxFormat),
      ROW(DurvexMessageBoxTable, ShowMessageBoxEx, MessageBox::ShowMessageBoxEx),
      ROW(DurvexStyleManagerTable, Register, UIStyleManager::Register),
      ROW(DurvexStyleManagerTable, Unregister, UIStyleManager::Unregister),
      ROW(DurvexControlTable, CreateChild, Control::CreateChild),
      ROW(DurvexControlTable, Show, Control::Show),
      ROW(DurvexControlTable, Hide, Control::Hide),
      ROW(DurvexControlTable, GetHwnd, Control::GetHwnd),
      ROW(DurvexControlTable, SetButtonOption, Control::SetButtonOption),
      ROW(DurvexControlTable, SetText, Control::SetText),
      ROW(DurvexControlTable, GetText, Control::GetText),
      ROW(DurvexControlTable, SetLabelOptions, Control::SetLabelOptions),
      ROW(DurvexControlTable, SetButtonMode, Control::SetButtonMode),
      ROW(DurvexControlTable, DoModal, Control::DoModal),
      ROW(DurvexControlTable, SetDialogOptions, Control::SetDialogOptions),
      ROW(DurvexControlTable, SetIcon, Control::SetIcon),
      ROW(DurvexControlTable, SetTitle, Control::SetTitle),
      ROW(DurvexControlTable, EndModal, Control::EndModal),
      ROW(DurvexControlTable, Raise, Control::Raise),
      ROW(DurvexControlTable, GetEventSource, Control::GetEventSource),
      ROW(DurvexControlTable, GetTextPart, Control::GetTextPart),
      ROW(DurvexControlTable, GetStylePart, Control::GetStylePart),
      ROW(DurvexEventSourceTable, AddEventSink, EventSource::AddEventSink),
      ROW(DurvexEventSourceTable, RemoveEventSink, EventSource::RemoveEventSink),
      ROW(DurvexTextPartTable, SetFont, TextPart::SetFont),
      ROW(DurvexTextPartTable, SetColor, TextPart::SetColor),
  };
  // Rows per table, keyed by the struct's name. The count has to be complete before it is compared
  // with a size, which is why the rows are walked twice. A wrong size is then reported once for
  // each row of its table, so several equal failures can have one cause.
  std::map<std::string, std::size_t> operations;
  // The checks in this loop don't end the test at the first mismatch. One run lists the operations
  // that are out of place, and the counts below stay complete.
  for (const Row& row : rows) {
    // An entry inserted in the middle of a struct shows up here as a run of failures, because the
    // operations after it are each one slot further on than in the class. The first one reported
    // in slot order is nearest to the cause.
    EXPECT_EQ(row.headerSlot, row.moduleSlot) << row.table << "." << row.operation;
    // A name not seen before starts at 0. An operation has to be listed once only: a fifth row for
    // a table of four slots would make the count 5 and fail the comparison, just as a forgotten
    // row would with 3.
    ++operations[row.table];
  }
  // Every slot of a table is one of the rows: the header has no slot the module lacks.
  for (const Row& row : rows)
    EXPECT_EQ(row.tableSlots, operations[row.table]) << row.table;
}

}  // namespace
}  // namespace durvex
